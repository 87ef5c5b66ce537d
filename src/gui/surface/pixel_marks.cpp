/*
 * Draws frames, dimmed areas and square dots straight into surface memory. The drawing functions
 * hand a lambda to WithView, which locks the surface, runs the lambda only if the bit depth
 * matches, and unlocks. Each call therefore takes its own lock, even for a single dot, and a wrong
 * depth or a failed lock draws nothing.
 */
#include "gui/surface/pixel_marks.h"

#include <algorithm>

#include "gui/surface/gui_display.h"
#include "gui/surface/safe_lock.h"
#include "gui/surface/surface_fill.h"

namespace velmora {
namespace {

// Runs draw on the locked view when the surface has the wanted depth.
template <typename Draw>
void WithView(Surface* surface, uint32_t depth, Draw draw) {
    if (!surface) return;
    SurfaceDesc desc;
    if (!SafeLock(surface, &desc)) return;
    const SurfaceView view = ViewOf(desc);
    if (view.format.bitCount == depth) draw(view);
    SafeUnlock(surface, &desc);
}

void FrameBox(Surface* surface, const DisplayRect& rect, int32_t thickness, uint32_t colour, uint32_t depth) {
    WithView(surface, depth, [&](const SurfaceView& view) {
        const DisplayRect r = ClipToSurface(NormaliseRect(rect), view.width, view.height);
        // This return leaves only the lambda, so WithView still unlocks the surface.
        if (r.right <= r.left || r.bottom <= r.top || thickness <= 0) return;
        const int32_t t = thickness;
        // The frame follows the clipped rectangle, so a box reaching past the surface gets its
        // border along the surface edge. The min and max keep each band inside the box: a height
        // of 4 with thickness 10 fills it completely. Bands overlap at the corners, which is
        // harmless with one solid colour.
        const DisplayRect bands[4] = {
            {r.left, r.top, r.right, std::min(r.bottom, r.top + t)},
            {r.left, std::max(r.top, r.bottom - t), r.right, r.bottom},
            {r.left, r.top, std::min(r.right, r.left + t), r.bottom},
            {std::max(r.left, r.right - t), r.top, r.right, r.bottom},
        };
        for (const DisplayRect& band : bands) FillViewRect(view, &band, colour);
    });
}

DisplayRect BlobRect(int32_t x, int32_t y, int32_t size) {
    // An odd size is centred on the point: size 3 at x 10 covers 9 to 11. An even size reaches one
    // pixel further left and up: size 4 covers 8 to 11.
    const int32_t left = x - size / 2, top = y - size / 2;
    return DisplayRect{left, top, left + size, top + size};
}

}  // namespace

void FrameBox16(Surface* surface, const DisplayRect& rect, int32_t thickness, uint16_t colour) {
    FrameBox(surface, rect, thickness, colour, 16);
}

void FrameBox8(Surface* surface, const DisplayRect& rect, int32_t thickness, uint8_t colour) {
    FrameBox(surface, rect, thickness, colour, 8);
}

void DimRect16(Surface* surface, const DisplayRect& rect) {
    // Halving by a shift pushes the lowest bit of red and green into the top of the channel below.
    // The mask clears those bits, so with six green bits white 0xFFFF becomes 0x7BEF.
    const uint16_t mask = GreenBits == 6 ? 0x7BEF : 0x3DEF;
    WithView(surface, 16, [&](const SurfaceView& view) {
        const DisplayRect r = ClipToSurface(NormaliseRect(rect), view.width, view.height);
        for (int32_t y = r.top; y < r.bottom; ++y) {
            uint16_t* row = view.Row16(y);
            for (int32_t x = r.left; x < r.right; ++x) row[x] = uint16_t((row[x] >> 1) & mask);
        }
    });
}

void PlotDot16(Surface* surface, int32_t x, int32_t y, uint16_t colour) { PlotBlob16(surface, x, y, 1, colour); }
void PlotDot8(Surface* surface, int32_t x, int32_t y, uint8_t colour) { PlotBlob8(surface, x, y, 1, colour); }

void PlotBlob16(Surface* surface, int32_t x, int32_t y, int32_t size, uint16_t colour) {
    if (size <= 0) return;
    WithView(surface, 16, [&](const SurfaceView& view) {
        // The square is passed on unclipped, so near the left or top edge its coordinates can be
        // negative.
        const DisplayRect r = BlobRect(x, y, size);
        FillViewRect(view, &r, colour);
    });
}

void PlotBlob8(Surface* surface, int32_t x, int32_t y, int32_t size, uint8_t colour) {
    if (size <= 0) return;
    WithView(surface, 8, [&](const SurfaceView& view) {
        const DisplayRect r = BlobRect(x, y, size);
        FillViewRect(view, &r, colour);
    });
}

}  // namespace velmora
