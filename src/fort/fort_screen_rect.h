// Where a fortress lies on the screen: the rectangle the selection tree
// marks and picks it by.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;

// The fortress's height span above and below its frame's origin that the
// rectangle covers.
inline constexpr float kFortScreenRectHalfHeight = 4.0f;
inline constexpr int32_t kFortScreenRectMinSide = 6;

// For a drawn fortress in play: its centre and the eight corners of its
// bounding box (x and z extents, heights -4 and 4, in its frame) projected
// through the current view; rect receives their enclosing rectangle
// {left, top, right, bottom} widened to at least 6 pixels a side, and size
// the smaller side, which is also returned. 0 (rect and size untouched)
// when the fortress is not drawn or a point lies behind the eye.
int32_t PickFortHex(const Fort* fort, int32_t rect[4], int32_t* size);

}  // namespace velmora
