/*
 * Draws clipped spans, pixels and lines, plain, shaded or depth-tested, into the attached draw
 * target. The routines are templates on the pixel type, and SelectDrawPrimitives puts one set of
 * instances into DrawPrimitiveTable, through which callers reach them. Each routine first cuts the
 * caller's clip to the attached surface, and for depth tests to the depth buffer too, then writes
 * without further bounds checks. Sloped lines pass through ClipLine and then WalkLine, which hands
 * each pixel to a small plot function. The selection must come before a surface is attached,
 * because it sets the bytes per pixel that the attach divides by.
 */
#include "gameui/draw2d/draw_primitives.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gameui/draw2d/pixel_access.h"
#include "platform/base/link_registry.h"
#include "world/segment_clip_table.h"

namespace velmora {

// The pointers start null, so nothing may be called through the table before its entry has been
// set.
DrawPrimitiveSet DrawPrimitiveTable{};

namespace {
// Empty until the art's load selects the variants for the pixel depth.
const LinkTableRegistration kDrawPrimitiveSetLinkTable("DrawPrimitiveSet", [] {
    const DrawPrimitiveSet initial = DrawPrimitiveSet{};
    return LinkSlotList{VELMORA_LINK_SLOT(DrawPrimitiveTable, initial, DrawHSpan),
                        VELMORA_LINK_SLOT(DrawPrimitiveTable, initial, DrawVSpan),
                        VELMORA_LINK_SLOT(DrawPrimitiveTable, initial, ShadeHSpan),
                        VELMORA_LINK_SLOT(DrawPrimitiveTable, initial, ShadeVSpan),
                        VELMORA_LINK_SLOT(DrawPrimitiveTable, initial, DrawLine),
                        VELMORA_LINK_SLOT(DrawPrimitiveTable, initial, DrawLineZ),
                        VELMORA_LINK_SLOT(DrawPrimitiveTable, initial, DrawLineZAtStart),
                        VELMORA_LINK_SLOT(DrawPrimitiveTable, initial, DrawHSpanZ),
                        VELMORA_LINK_SLOT(DrawPrimitiveTable, initial, DrawVSpanZ),
                        VELMORA_LINK_SLOT(DrawPrimitiveTable, initial, ShadeHSpanZ),
                        VELMORA_LINK_SLOT(DrawPrimitiveTable, initial, ShadeVSpanZ),
                        VELMORA_LINK_SLOT(DrawPrimitiveTable, initial, DrawPixel),
                        VELMORA_LINK_SLOT(DrawPrimitiveTable, initial, DrawPixelZ),
                        VELMORA_LINK_SLOT(DrawPrimitiveTable, initial, BlitSprite),
                        VELMORA_LINK_SLOT(DrawPrimitiveTable, initial, BlitSpriteRemap),
                        VELMORA_LINK_SLOT(DrawPrimitiveTable, initial, BlitSpriteZ),
                        VELMORA_LINK_SLOT(DrawPrimitiveTable, initial, BlitSpriteTiled),
                        VELMORA_LINK_SLOT(DrawPrimitiveTable, initial, BlitSpriteMasked),
                        VELMORA_LINK_SLOT(DrawPrimitiveTable, initial, BlitRotatedScaled),
                        VELMORA_LINK_SLOT(DrawPrimitiveTable, initial, DrawText),
                        VELMORA_LINK_SLOT(DrawPrimitiveTable, initial, DrawTextOpaque)};
});

// Cuts the span [start, start + length) to [low, high); false when nothing
// is left.
bool ClipSpan(int32_t low, int32_t high, int32_t& start, int32_t& length) {
    // The sums are done in 64 bits so that a start near the end of the int32 range plus a long
    // length cannot overflow. For example, start -3 and length 8 against [0, 10) lose 3 on the
    // left and become start 0, length 5. The caller's values are changed only when something is
    // left.
    int64_t first = start, len = length;
    if (first < low) {
        len -= int64_t(low) - first;
        first = low;
    }
    if (first + len > high) len = int64_t(high) - first;
    if (len < 1) return false;
    start = int32_t(first);
    length = int32_t(len);
    return true;
}

// Cuts a horizontal span to the clip; false when nothing is left.
bool ClipHSpan(const ClipRect& c, int32_t& x, int32_t& length, int32_t y) {
    if (y < c.top || y >= c.bottom) return false;
    return ClipSpan(c.left, c.right, x, length);
}

// The fixed x is tested against the half-open column range; only y and length are cut.
bool ClipVSpan(const ClipRect& c, int32_t x, int32_t& y, int32_t& length) {
    if (x < c.left || x >= c.right) return false;
    return ClipSpan(c.top, c.bottom, y, length);
}

// Clamping keeps an out-of-range depth from wrapping: 70000 is stored as 65535 and not as 4464.
// The span routines still compare with the unclamped z, so 70000 fails against every stored value,
// while -5 passes everywhere and stores 0.
uint16_t StoredDepth(int32_t z) { return uint16_t(std::clamp(z, 0, 0xFFFF)); }

template <typename P>
void HSpan(int32_t x, int32_t length, int32_t y, uint8_t colour, const ClipRect& clip) {
    if (!ClipHSpan(ClipToTarget(clip), x, length, y)) return;
    P* row = TargetRow<P>(y) + x;
    // With one byte per pixel the palette index is the pixel itself, so a byte fill will do and no
    // colour mapping is needed.
    if constexpr (sizeof(P) == 1) {
        std::memset(row, colour, size_t(length));
    } else {
        std::fill_n(row, length, MapColour<P>(colour));
    }
}

template <typename P>
void VSpan(int32_t x, int32_t y, int32_t length, uint8_t colour, const ClipRect& clip) {
    if (!ClipVSpan(ClipToTarget(clip), x, y, length)) return;
    const P value = MapColour<P>(colour);
    // The row is looked up again for each pixel, because neighbours in a column lie a whole pitch
    // apart.
    for (int32_t i = 0; i < length; ++i) TargetRow<P>(y + i)[x] = value;
}

template <typename P>
void ShadeH(int32_t x, int32_t length, int32_t y, const ClipRect& clip) {
    if (!ClipHSpan(ClipToTarget(clip), x, length, y)) return;
    P* row = TargetRow<P>(y) + x;
    // The new pixel is computed from the one already there, so a pixel covered by two shading
    // spans is shaded twice.
    for (int32_t i = 0; i < length; ++i) row[i] = ShadePixel<P>(row[i]);
}

template <typename P>
void ShadeV(int32_t x, int32_t y, int32_t length, const ClipRect& clip) {
    if (!ClipVSpan(ClipToTarget(clip), x, y, length)) return;
    for (int32_t i = 0; i < length; ++i) {
        P* p = TargetRow<P>(y + i) + x;
        *p = ShadePixel<P>(*p);
    }
}

template <typename P>
void HSpanZ(int32_t x, int32_t length, int32_t y, int32_t z, uint8_t colour, const ClipRect& clip) {
    // The depth clip lies within both the surface and the depth buffer, which is what allows the
    // same x and y to index both below.
    if (!ClipHSpan(ClipToDepthTarget(clip), x, length, y)) return;
    const P value = MapColour<P>(colour);
    const uint16_t d = StoredDepth(z);
    P* row = TargetRow<P>(y) + x;
    uint16_t* depth = DepthRow(y) + x;
    // Equal depths pass, so of two spans at the same z the later one wins. Colour and depth are
    // written together; a rejected pixel keeps both.
    for (int32_t i = 0; i < length; ++i)
        if (int32_t(depth[i]) >= z) {
            row[i] = value;
            depth[i] = d;
        }
}

template <typename P>
void VSpanZ(int32_t x, int32_t y, int32_t length, int32_t z, uint8_t colour, const ClipRect& clip) {
    if (!ClipVSpan(ClipToDepthTarget(clip), x, y, length)) return;
    const P value = MapColour<P>(colour);
    const uint16_t d = StoredDepth(z);
    for (int32_t i = 0; i < length; ++i) {
        uint16_t* depth = DepthRow(y + i) + x;
        if (int32_t(*depth) >= z) {
            TargetRow<P>(y + i)[x] = value;
            *depth = d;
        }
    }
}

template <typename P>
void ShadeHZ(int32_t x, int32_t length, int32_t y, int32_t z, const ClipRect& clip) {
    if (!ClipHSpan(ClipToDepthTarget(clip), x, length, y)) return;
    // Shading claims the depth as drawing does. With 500 stored, a shade at 300 passes and leaves
    // 300, so something drawn there later at 400 is rejected.
    const uint16_t d = StoredDepth(z);
    P* row = TargetRow<P>(y) + x;
    uint16_t* depth = DepthRow(y) + x;
    for (int32_t i = 0; i < length; ++i)
        if (int32_t(depth[i]) >= z) {
            row[i] = ShadePixel<P>(row[i]);
            depth[i] = d;
        }
}

template <typename P>
void ShadeVZ(int32_t x, int32_t y, int32_t length, int32_t z, const ClipRect& clip) {
    if (!ClipVSpan(ClipToDepthTarget(clip), x, y, length)) return;
    const uint16_t d = StoredDepth(z);
    for (int32_t i = 0; i < length; ++i) {
        uint16_t* depth = DepthRow(y + i) + x;
        if (int32_t(*depth) >= z) {
            P* p = TargetRow<P>(y + i) + x;
            *p = ShadePixel<P>(*p);
            *depth = d;
        }
    }
}

template <typename P>
void Pixel(int32_t x, int32_t y, uint8_t colour, const ClipRect& clip) {
    if (!ClipToTarget(clip).Contains(x, y)) return;
    TargetRow<P>(y)[x] = MapColour<P>(colour);
}

template <typename P>
void PixelZ(int32_t x, int32_t y, int32_t z, uint8_t colour, const ClipRect& clip) {
    if (!ClipToDepthTarget(clip).Contains(x, y)) return;
    // Unlike the depth-tested spans, this leaves the stored depth as it was, so a later primitive
    // is tested against the old value and not against this pixel's z.
    if (int32_t(DepthRow(y)[x]) >= z) TargetRow<P>(y)[x] = MapColour<P>(colour);
}

// Region code of a point against the clip: x part 0 left, 1 inside, 2
// right; plus 0 above, 3 inside, 6 below.
int RegionCode(int32_t x, int32_t y, const ClipRect& c) {
    // The right and bottom edges are exclusive, hence the minus one. In a clip of 640 by 480 from
    // the origin, (10, 10) gives 1 + 3 = 4 and (700, -5) gives 2 + 0 = 2.
    const int xc = x < c.left ? 0 : (x > c.right - 1 ? 2 : 1);
    const int yc = y < c.top ? 0 : (y > c.bottom - 1 ? 6 : 3);
    return xc + yc;
}

// Both ends of a line in pixels, with their depths. The order here is x, y, z, while the clip
// points in ClipLine are filled in the order x, z, y.
struct LineEnds {
    int32_t x0, y0, z0, x1, y1, z1;
};

// Clips the segment to the rectangle through the segment clip table; false
// when nothing of it is visible.
bool ClipLine(const ClipRect& c, LineEnds& e) {
    // An empty clip would give a box whose far edge lies before its near edge, so it is turned
    // away first.
    if (c.right <= c.left || c.bottom <= c.top) return false;
    // The box holds the last visible pixel on each side, not the exclusive edge, so that clipped
    // ends are pixels that may be written.
    const SegmentClipBox box{float(c.left), float(c.top), float(c.right - 1), float(c.bottom - 1)};
    SegmentClipPoint a{float(e.x0), float(e.z0), float(e.y0)};
    SegmentClipPoint b{float(e.x1), float(e.z1), float(e.y1)};
    int codeA = RegionCode(e.x0, e.y0, c), codeB = RegionCode(e.x1, e.y1, c);
    // The table is looked up with the smaller code first, so the ends are exchanged along with
    // their codes. A line from the inside (4) to the left (3) becomes the pair 3, 4 and uses entry
    // 3 * 9 + 4 = 31. The ends may therefore come back reversed, which WalkLine does not mind.
    if (codeA > codeB) {
        std::swap(a, b);
        std::swap(codeA, codeB);
    }
    const SegmentClipRoutine routine = SegmentClipTable[size_t(codeA * 9 + codeB)];
    // An empty entry means that no part of a segment between these two regions is drawn.
    if (!routine) return false;
    SegmentClipPoint outA, outB;
    if (!routine(box, a, b, &outA, &outB)) return false;
    e = LineEnds{int32_t(outA.x), int32_t(outA.z), int32_t(outA.y), int32_t(outB.x), int32_t(outB.z), int32_t(outB.y)};
    return true;
}

// Steps a line from end 0 to end 1 along its major axis (ties: x), the
// minor coordinate and the depth in 16.16 with one truncating division
// each, and calls plot(x, y, depth) for every pixel, both ends included.
template <typename Plot>
void WalkLine(LineEnds e, Plot plot) {
    int32_t dx = e.x1 - e.x0, dy = e.y1 - e.y0;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    // Exchanging the ends makes the major axis run upwards, so the loop only counts up and a line
    // yields the same pixels whichever end is given first. The depths move with their ends.
    if ((xMajor && dx < 0) || (!xMajor && dy < 0)) {
        e = LineEnds{e.x1, e.y1, e.z1, e.x0, e.y0, e.z0};
        dx = -dx;
        dy = -dy;
    }
    const int32_t major = xMajor ? dx : dy;
    const int32_t minor0 = xMajor ? e.y0 : e.x0;
    const int32_t minorDelta = xMajor ? dy : dx;
    // A 16.16 value needs more than 32 bits here: a depth of 40000 times 65536 is already beyond
    // int32.
    int64_t minor = int64_t(minor0) * 65536;
    int64_t depth = int64_t(e.z0) * 65536;
    int64_t minorStep = 0, depthStep = 0;
    // A zero major length means both ends are the same pixel. The division is skipped and the loop
    // plots that pixel once.
    if (major != 0) {
        // From (0, 0) to (4, 2) the step is 2 * 65536 / 4 = 32768, half a row, which gives rows 0,
        // 0, 1, 1, 2. Truncating toward zero never carries the minor coordinate past the far end,
        // so a line whose ends are inside the clip stays inside it.
        minorStep = int64_t(minorDelta) * 65536 / major;
        depthStep = (int64_t(e.z1) - e.z0) * 65536 / major;
    }
    const int32_t start = xMajor ? e.x0 : e.y0;
    for (int32_t i = 0; i <= major; ++i) {
        const int32_t m = int32_t(minor >> 16);
        if (xMajor)
            plot(start + i, m, depth);
        else
            plot(m, start + i, depth);
        minor += minorStep;
        depth += depthStep;
    }
}

template <typename P>
void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour, const ClipRect& clip) {
    // The depths are zero because the plot function below ignores them.
    LineEnds e{x0, y0, 0, x1, y1, 0};
    if (!ClipLine(ClipToTarget(clip), e)) return;
    const P value = MapColour<P>(colour);
    WalkLine(e, [value](int32_t x, int32_t y, int64_t) { TargetRow<P>(y)[x] = value; });
}

template <typename P>
void LineZ(int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1, uint8_t colour,
           const ClipRect& clip) {
    LineEnds e{x0, y0, z0, x1, y1, z1};
    if (!ClipLine(ClipToDepthTarget(clip), e)) return;
    const P value = MapColour<P>(colour);
    WalkLine(e, [value](int32_t x, int32_t y, int64_t depth) {
        // The cast keeps the low 16 bits without clamping, so the depths passed in are expected to
        // lie in 0..65535. The test is made per pixel, and a line can be partly hidden.
        const uint16_t d = uint16_t(depth >> 16);
        uint16_t* stored = DepthRow(y) + x;
        if (*stored >= d) {
            TargetRow<P>(y)[x] = value;
            *stored = d;
        }
    });
}

template <typename P>
void LineZAtStart(int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t, uint8_t colour,
                  const ClipRect& clip) {
    const ClipRect c = ClipToDepthTarget(clip);
    // The line is drawn whole or not at all. With both ends inside a rectangle everything between
    // them is inside too, so no clipping is needed.
    if (!c.Contains(x0, y0) || !c.Contains(x1, y1)) return;
    // This one comparison at the given start decides for the whole line. The second depth is
    // ignored, and no depth is written.
    if (int32_t(DepthRow(y0)[x0]) < z0) return;
    const P value = MapColour<P>(colour);
    WalkLine(LineEnds{x0, y0, 0, x1, y1, 0}, [value](int32_t x, int32_t y, int64_t) { TargetRow<P>(y)[x] = value; });
}

template <typename P>
void SelectFor(DrawPrimitiveSet& t) {
    t.DrawHSpan = HSpan<P>;
    t.DrawVSpan = VSpan<P>;
    t.ShadeHSpan = ShadeH<P>;
    t.ShadeVSpan = ShadeV<P>;
    t.DrawLine = Line<P>;
    t.DrawLineZ = LineZ<P>;
    t.DrawLineZAtStart = LineZAtStart<P>;
    t.DrawHSpanZ = HSpanZ<P>;
    t.DrawVSpanZ = VSpanZ<P>;
    t.ShadeHSpanZ = ShadeHZ<P>;
    t.ShadeVSpanZ = ShadeVZ<P>;
    t.DrawPixel = Pixel<P>;
    t.DrawPixelZ = PixelZ<P>;
}

}  // namespace

// Any value other than 16 selects the 8-bit set. Call it while no surface is attached: offsets in
// an attached row table were worked out for the earlier pixel size. Zeroing the kept pitch makes
// the next attach rebuild them, as 1280 bytes are 1280 pixels in one set and 640 in the other.
void SelectDrawPrimitives(int bitsPerPixel) {
    if (bitsPerPixel == 16) {
        SelectFor<uint16_t>(DrawPrimitiveTable);
        DrawTarget.bytesPerPixel = 2;
    } else {
        SelectFor<uint8_t>(DrawPrimitiveTable);
        DrawTarget.bytesPerPixel = 1;
    }
    // The row tables follow the next attach's pitch.
    DrawTarget.pitchPixels = 0;
}

}  // namespace velmora
