/*
 * Defines the two shared clip rectangles, empty until set elsewhere, and intersects rectangles,
 * leaving disjoint results inverted.
 */
#include "gameui/draw2d/clip_rect.h"

#include <algorithm>

namespace velmora {

ClipRect FullScreenClip;
ClipRect ViewClip;

ClipRect IntersectClip(const ClipRect& a, const ClipRect& b) {
    return ClipRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom)};
}

}  // namespace velmora
