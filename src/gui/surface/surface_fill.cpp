/*
 * Fills part or all of a surface with one value. SurfaceFill wraps FillViewRect in a lock, and
 * FillViewRect orders the rectangle's sides before it clips them.
 */
#include "gui/surface/surface_fill.h"

#include <algorithm>
#include <cstring>

#include "gui/surface/safe_lock.h"

namespace velmora {

DisplayRect NormaliseRect(const DisplayRect& r) {
    return DisplayRect{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                       std::max(r.top, r.bottom)};
}

DisplayRect ClipToSurface(const DisplayRect& r, int32_t width, int32_t height) {
    // A rectangle past an edge collapses onto it: 700 to 800 on a width of 640 becomes 640 to 640,
    // which is empty.
    return DisplayRect{std::clamp(r.left, 0, width), std::clamp(r.top, 0, height), std::clamp(r.right, 0, width),
                       std::clamp(r.bottom, 0, height)};
}

int FillViewRect(const SurfaceView& view, const DisplayRect* rect, uint32_t colour) {
    const uint32_t depth = view.format.bitCount;
    if (depth != 8 && depth != 16) return 0;
    const DisplayRect n = rect ? NormaliseRect(*rect) : DisplayRect{0, 0, view.width, view.height};
    // A rectangle wholly right of or below the surface passes this test, clips to nothing and
    // still returns 1.
    if (n.right < 0 || n.bottom < 0) return 0;
    const DisplayRect c = ClipToSurface(n, view.width, view.height);
    for (int32_t y = c.top; y < c.bottom; ++y) {
        if (depth == 8) {
            // Ordered sides keep their order through the clip, so this count is never negative.
            std::memset(view.Row(y) + c.left, int(colour & 0xFF), size_t(c.right - c.left));
        } else {
            uint16_t* row = view.Row16(y);
            std::fill(row + c.left, row + c.right, uint16_t(colour));
        }
    }
    return 1;
}

int SurfaceFill(Surface* surface, const DisplayRect* rect, uint32_t colour) {
    if (!surface) return 0;
    SurfaceDesc desc;
    if (!SafeLock(surface, &desc)) return 0;
    const int result = FillViewRect(ViewOf(desc), rect, colour);
    SafeUnlock(surface, &desc);
    return result;
}

}  // namespace velmora
