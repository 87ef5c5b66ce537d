/*
 * Draws sprites in software into the current draw target, with one template instance per pixel
 * size, and copies surface sprites to the back buffer with Blt. SelectSpritePrimitives fills
 * DrawPrimitiveTable, so callers of the table get the depth chosen last. The unrotated software
 * blitters share one path: check the sheet, cut the rectangle with Place, then walk rows through
 * SourceRow and TargetRow. The rotated one samples RadarSheet instead and tests the target's edges
 * pixel by pixel. A sprite that fails a check is dropped silently.
 */
#include "gameui/art/sprite_blitters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gameui/art/gui_art.h"
#include "gameui/art/sprite_spans.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw2d/pixel_access.h"
#include "gameui/gui_layout.h"
#include "gameui/game_screen_gui.h"
#include "host/display/surface.h"
#include "render/framework/d3d_app.h"

namespace velmora {
namespace {

// The pixels a variant reads: 8-bit rows of a memory sheet, or its 16-bit
// rows.
template <typename P>
bool Readable(const GuiSheet* sheet);
template <>
bool Readable<uint8_t>(const GuiSheet* sheet) {
    // The row table must match the height, because SourceRow indexes it by y with no test of its
    // own.
    return sheet && !sheet->isSurface && sheet->HasPixels8() && sheet->rows.size() == size_t(sheet->height);
}
template <>
bool Readable<uint16_t>(const GuiSheet* sheet) {
    return sheet && !sheet->isSurface && sheet->HasPixels16() && sheet->rows16.size() == size_t(sheet->height);
}

template <typename P>
const P* SourceRow(const GuiSheet& sheet, int32_t y);
template <>
const uint8_t* SourceRow<uint8_t>(const GuiSheet& sheet, int32_t y) {
    return sheet.rows[size_t(y)];
}
template <>
const uint16_t* SourceRow<uint16_t>(const GuiSheet& sheet, int32_t y) {
    return sheet.rows16[size_t(y)];
}

// The sprite's rectangle lies wholly in its sheet.
bool InsideSheet(const GuiSprite& s, const GuiSheet& sheet) {
    // An edge that just touches passes: sheetX 60 with width 4 fits a sheet 64 wide.
    return s.width > 0 && s.height > 0 && s.sheetX >= 0 && s.sheetY >= 0 && s.sheetX + s.width <= sheet.width &&
           s.sheetY + s.height <= sheet.height;
}

template <typename P>
bool Drawable(const GuiSprite& s) {
    // Readable goes first because it rejects the null sheet that InsideSheet would dereference.
    return Readable<P>(s.sheet) && InsideSheet(s, *s.sheet);
}

// A destination rectangle cut to the clip, with how far its source start
// moved.
struct Placement {
    int32_t dstX, dstY, srcX, srcY, width, height;
};

// Returns false and leaves p untouched when no pixel remains. With left -5, width 20 and a clip
// from 0 to 100, dstX becomes 0, srcX 5 and width 15.
bool Place(int32_t left, int32_t top, int32_t width, int32_t height, const ClipRect& c, Placement& p) {
    // The edges are summed in 64 bits so that a position near the int32 limit cannot wrap round
    // and look visible.
    int64_t l = left, t = top, r = int64_t(left) + width, b = int64_t(top) + height;
    const int64_t cl = std::max<int64_t>(l, c.left), ct = std::max<int64_t>(t, c.top);
    const int64_t cr = std::min<int64_t>(r, c.right), cb = std::min<int64_t>(b, c.bottom);
    if (cr - cl < 1 || cb - ct < 1) return false;
    p = Placement{int32_t(cl), int32_t(ct), int32_t(cl - l), int32_t(ct - t), int32_t(cr - cl), int32_t(cb - ct)};
    return true;
}

// With keyed set, pixel value 0 leaves the target as it was; otherwise whole rows are copied,
// zeros included.
template <typename P>
void Blit(int32_t x, int32_t y, const GuiSprite& s, const ClipRect& clip, int keyed) {
    if (!Drawable<P>(s)) return;
    Placement p;
    // The loops below test no bounds, so the placement must already lie in both the sprite and the
    // target; hence the clip passes through ClipToTarget first.
    if (!Place(x - s.hotX, y - s.hotY, s.width, s.height, ClipToTarget(clip), p)) return;
    for (int32_t r = 0; r < p.height; ++r) {
        const P* src = SourceRow<P>(*s.sheet, s.sheetY + p.srcY + r) + s.sheetX + p.srcX;
        P* dst = TargetRow<P>(p.dstY + r) + p.dstX;
        if (keyed) {
            for (int32_t i = 0; i < p.width; ++i)
                if (src[i]) dst[i] = src[i];
        } else {
            std::memcpy(dst, src, size_t(p.width) * sizeof(P));
        }
    }
}

// The source is 8-bit whatever P is; P is only the target's pixel type, which MapColour makes from
// the remapped index.
template <typename P>
void BlitRemap(int32_t x, int32_t y, const uint8_t* remap, const GuiSprite& s, const ClipRect& clip) {
    if (!remap || !Drawable<uint8_t>(s)) return;
    Placement p;
    if (!Place(x - s.hotX, y - s.hotY, s.width, s.height, ClipToTarget(clip), p)) return;
    for (int32_t r = 0; r < p.height; ++r) {
        const uint8_t* src = SourceRow<uint8_t>(*s.sheet, s.sheetY + p.srcY + r) + s.sheetX + p.srcX;
        P* dst = TargetRow<P>(p.dstY + r) + p.dstX;
        // Value 0 is transparent and has no entry, so the table starts at value 1: source 5 reads
        // remap[4] and 255 reads remap[254]. The caller's table therefore needs 255 bytes.
        for (int32_t i = 0; i < p.width; ++i)
            if (src[i]) dst[i] = MapColour<P>(remap[src[i] - 1]);
    }
}

// Draws where the stored depth is at or behind z and returns 1 if at least one pixel was written,
// else 0. Pixel value 0 is always transparent here and leaves the depth alone as well.
template <typename P>
int BlitZ(int32_t x, int32_t y, int32_t z, const GuiSprite& s, const ClipRect& clip) {
    if (!Drawable<P>(s)) return 0;
    Placement p;
    if (!Place(x - s.hotX, y - s.hotY, s.width, s.height, ClipToDepthTarget(clip), p)) return 0;
    // Only the stored value is clamped; the test below uses z itself. A z of -3 passes against
    // every stored depth and leaves 0, while 70000 exceeds every 16-bit depth and draws nothing.
    const uint16_t d = uint16_t(std::clamp(z, 0, 0xFFFF));
    int written = 0;
    for (int32_t r = 0; r < p.height; ++r) {
        const P* src = SourceRow<P>(*s.sheet, s.sheetY + p.srcY + r) + s.sheetX + p.srcX;
        P* dst = TargetRow<P>(p.dstY + r) + p.dstX;
        uint16_t* depth = DepthRow(p.dstY + r) + p.dstX;
        // Equal depth passes, so of two sprites at the same z the later one wins: stored 500
        // accepts z 500 but not 501.
        for (int32_t i = 0; i < p.width; ++i)
            if (src[i] && int32_t(depth[i]) >= z) {
                dst[i] = src[i];
                depth[i] = d;
                written = 1;
            }
    }
    return written;
}

// Fills the rectangle with repeats of the sprite. The pattern is anchored at sourceX and sourceY
// on the screen, not at the rectangle, so redrawing a clipped part lines up with what is already
// there. The hot spot is not used.
template <typename P>
void BlitTiled(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY, int32_t maskX,
               int32_t maskY, const GuiSprite& s, const ClipRect& clip, int keyed) {
    if (!Drawable<P>(s)) return;
    Placement p;
    if (!Place(x, y, width, height, ClipToTarget(clip), p)) return;
    for (int32_t r = 0; r < p.height; ++r) {
        const int32_t screenY = p.dstY + r;
        // The mask wraps the distance from the anchor, so it should be a power of two less one:
        // with 63, distance 70 gives row 6 and distance -1 gives row 63.
        const int32_t row = (screenY - sourceY) & maskY;
        if (row >= s.height) continue;  // a mask wider than the sprite stays inside it
        const P* src = SourceRow<P>(*s.sheet, s.sheetY + row) + s.sheetX;
        P* dst = TargetRow<P>(screenY);
        for (int32_t i = 0; i < p.width; ++i) {
            const int32_t screenX = p.dstX + i;
            const int32_t column = (screenX - sourceX) & maskX;
            if (column >= s.width) continue;
            const P v = src[column];
            if (!keyed || v) dst[screenX] = v;
        }
    }
}

// Draws s only where the mask sprite, lying at its own screen place, has a non-zero pixel. Screen
// pixels outside the mask's rectangle count as masked out. Both sheets must have the pixel type P.
template <typename P>
void BlitMasked(int32_t x, int32_t y, const GuiSprite& s, const GuiSprite& mask, const ClipRect& clip, int keyed) {
    if (!Drawable<P>(s) || !Drawable<P>(mask)) return;
    Placement p;
    if (!Place(x - s.hotX, y - s.hotY, s.width, s.height, ClipToTarget(clip), p)) return;
    const int32_t maskLeft = mask.x - mask.hotX, maskTop = mask.y - mask.hotY;
    for (int32_t r = 0; r < p.height; ++r) {
        const int32_t screenY = p.dstY + r;
        const int32_t my = screenY - maskTop;
        if (my < 0 || my >= mask.height) continue;
        const P* src = SourceRow<P>(*s.sheet, s.sheetY + p.srcY + r) + s.sheetX + p.srcX;
        const P* m = SourceRow<P>(*mask.sheet, mask.sheetY + my) + mask.sheetX;
        P* dst = TargetRow<P>(screenY) + p.dstX;
        for (int32_t i = 0; i < p.width; ++i) {
            // The mask is looked up by screen position, independently of the source column: with
            // maskLeft 100, screen pixel 103 tests mask column 3.
            const int32_t mx = p.dstX + i - maskLeft;
            if (mx < 0 || mx >= mask.width || !m[mx]) continue;
            if (!keyed || src[i]) dst[i] = src[i];
        }
    }
}

// Converts to 16.16 fixed point, so 1.5 becomes 98304. The value must stay below 32768 in
// magnitude to fit the int32.
int32_t Fixed(float v) { return int32_t(v * 65536.0f); }

// Fills the target sprite's span shape with RadarSheet, rotated and scaled about (cx, cy). It
// works backwards: each screen pixel steps to a sheet position and takes the nearest sample, so
// enlarging leaves no holes. A larger scale takes longer steps through the sheet and shows more of
// it.
template <typename P>
void BlitRotated(const GuiSprite& t, const SpriteSpans& spans, float angle, float scale, float cx, float cy,
                 bool forceChecked) {
    const GuiSheet* sheet = RadarSheet;
    if (!Readable<P>(sheet) || !DrawTarget.pixelBase) return;
    const float sa = std::sin(angle) * scale, ca = std::cos(angle) * scale;
    const float w = float(t.width), h = float(t.height);
    // Finds the sheet position of the target's top left by going back half the width and half the
    // height from the centre. At angle 0, scale 1, size 100 by 100 and centre (200, 200), that is
    // (150, 250).
    const int64_t u0 = Fixed(cx - (w * sa + h * ca) / 2.0f);
    const int64_t v0 = Fixed(cy - (h * sa - w * ca) / 2.0f);
    // At angle 0 a step right on the screen moves up the sheet, and a step down moves right in it.
    const int64_t rightU = Fixed(sa), rightV = Fixed(-ca);
    const int64_t downU = Fixed(ca), downV = Fixed(sa);
    const int64_t sheetW = sheet->width, sheetH = sheet->height;
    auto inside = [&](int64_t u, int64_t v) {
        // The shift rounds down, so a position just below zero gives -1 and is refused instead of
        // being taken as column 0.
        const int64_t cu = u >> 16, cv = v >> 16;
        return cu >= 0 && cu < sheetW && cv >= 0 && cv < sheetH;
    };
    const int64_t lastX = t.width - 1, lastY = t.height - 1;
    // The sampled positions form a parallelogram and the sheet is a rectangle, so four corners
    // inside mean every sample is inside and the test per pixel can be dropped. The corners use
    // the same integer steps as the loop, which keeps this exact.
    const bool fast = !forceChecked && t.width > 0 && t.height > 0 && inside(u0, v0) &&
                      inside(u0 + lastX * rightU, v0 + lastX * rightV) &&
                      inside(u0 + lastY * downU, v0 + lastY * downV) &&
                      inside(u0 + lastX * rightU + lastY * downU, v0 + lastX * rightV + lastY * downV);
    // Spans left empty by SpriteSpans::Build give zero rows, and nothing is drawn.
    const int32_t rows = std::min<int32_t>(t.height, int32_t(spans.leading.size()));
    for (int32_t r = 0; r < rows; ++r) {
        const int32_t screenY = t.y + r;
        if (screenY < 0 || screenY >= DrawTarget.height) continue;
        const int32_t lead = spans.leading[size_t(r)];
        // The run is cut to the target's width, in case the spans were built from a wider sprite.
        const int32_t run = std::min<int32_t>(spans.run[size_t(r)], std::max(0, t.width - lead));
        // Each row starts from the corner again, so rows skipped above do not shift the picture.
        int64_t u = u0 + r * downU + lead * rightU;
        int64_t v = v0 + r * downV + lead * rightV;
        P* dst = TargetRow<P>(screenY);
        for (int32_t i = 0; i < run; ++i, u += rightU, v += rightV) {
            const int32_t screenX = t.x + lead + i;
            // Skipped pixels still advance u and v in the loop header, which keeps the later
            // samples in place.
            if (screenX < 0 || screenX >= DrawTarget.width) continue;
            if (!fast && !inside(u, v)) continue;
            const P sample = SourceRow<P>(*sheet, int32_t(v >> 16))[u >> 16];
            if (sample) dst[screenX] = sample;
        }
    }
}

// Drops the forceChecked argument so that the signature fits the table's entry.
template <typename P>
void BlitRotatedFast(const GuiSprite& t, const SpriteSpans& spans, float angle, float scale, float cx, float cy) {
    BlitRotated<P>(t, spans, angle, scale, cx, cy, false);
}

}  // namespace

namespace detail {
void BlitRotatedScaledChecked(const GuiSprite& target, const SpriteSpans& spans, float angle, float scale,
                              float centreX, float centreY) {
    if (DrawTarget.bytesPerPixel == 2)
        BlitRotated<uint16_t>(target, spans, angle, scale, centreX, centreY, true);
    else
        BlitRotated<uint8_t>(target, spans, angle, scale, centreX, centreY, true);
}
}  // namespace detail

// Every depth other than 16 selects the 8-bit set. Apart from the remap blitter, the chosen set
// draws only from sheets of its own pixel size.
void SelectSpritePrimitives(int bitsPerPixel) {
    DrawPrimitiveSet& t = DrawPrimitiveTable;
    if (bitsPerPixel == 16) {
        t.BlitSprite = Blit<uint16_t>;
        t.BlitSpriteRemap = BlitRemap<uint16_t>;
        t.BlitSpriteZ = BlitZ<uint16_t>;
        t.BlitSpriteTiled = BlitTiled<uint16_t>;
        t.BlitSpriteMasked = BlitMasked<uint16_t>;
        t.BlitRotatedScaled = BlitRotatedFast<uint16_t>;
    } else {
        t.BlitSprite = Blit<uint8_t>;
        t.BlitSpriteRemap = BlitRemap<uint8_t>;
        t.BlitSpriteZ = BlitZ<uint8_t>;
        t.BlitSpriteTiled = BlitTiled<uint8_t>;
        t.BlitSpriteMasked = BlitMasked<uint8_t>;
        t.BlitRotatedScaled = BlitRotatedFast<uint8_t>;
    }
}

void BlitSpriteToBackBuffer(int32_t x, int32_t y, const GuiSprite& sprite, const ClipRect& clip, int keyed, int dirty) {
    D3DAppInfo* info = D3DAppGetInfo();
    if (!info || !info->backBuffer) return;
    int32_t left = x - sprite.hotX;
    const GuiSheet* sheet = sprite.sheet;
    if (InGameDrawFlagA) {
        // The hardware path copies to even columns only; the alternate sheet
        // holds every picture one pixel to the right to make up for it.
        if (left & 1) {
            // The test holds for negative positions too: 101 becomes 100, and -3 becomes -4.
            left -= 1;
            sheet = sprite.alternateSheet;
        }
    }
    // The alternate sheet passes the same checks, so a sprite without one is not drawn at an odd
    // position.
    if (!sheet || !sheet->isSurface || !sheet->surface || !InsideSheet(sprite, *sheet)) return;
    Placement p;
    // The clip is used as given, without ClipToTarget, so the caller's rectangle must itself lie
    // on the back buffer.
    if (!Place(left, y - sprite.hotY, sprite.width, sprite.height, clip, p)) return;
    if (dirty && TheGameScreenGui) TheGameScreenGui->AddRect(p.dstX, p.dstY, p.width, p.height, dirty, 1);
    const DisplayRect dst{p.dstX, p.dstY, p.dstX + p.width, p.dstY + p.height};
    const DisplayRect src{sprite.sheetX + p.srcX, sprite.sheetY + p.srcY, sprite.sheetX + p.srcX + p.width,
                          sprite.sheetY + p.srcY + p.height};
    uint32_t flags = DDBLT_WAIT;
    // Only a positive keyed counts here, while the software blitters take every non-zero value.
    if (keyed > 0) flags |= DDBLT_KEYSRC;
    info->backBuffer->Blt(&dst, sheet->surface, &src, flags, nullptr);
}

void BlitSpriteAtOwnPos(const GuiSprite& sprite, const ClipRect& clip, int keyed, int dirty) {
    BlitSpriteToBackBuffer(sprite.x, sprite.y, sprite, clip, keyed, dirty);
}

}  // namespace velmora
