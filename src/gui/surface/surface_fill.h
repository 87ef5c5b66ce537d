// Filling rectangles of 8-bit and 16-bit surfaces with one pixel value.
#pragma once

#include <cstdint>

#include "host/display/surface.h"

namespace velmora {

// The rectangle with left/right and top/bottom put in order.
DisplayRect NormaliseRect(const DisplayRect& rect);
// rect cut to [0, width) x [0, height).
DisplayRect ClipToSurface(const DisplayRect& rect, int32_t width, int32_t height);

// Fills rect (null: the whole surface), normalised and clipped. 1; 0 when
// the right or the bottom side lies below 0 or the depth is neither 8 nor
// 16.
int SurfaceFill(Surface* surface, const DisplayRect* rect, uint32_t colour);
// The same on a locked view.
int FillViewRect(const SurfaceView& view, const DisplayRect* rect, uint32_t colour);

}  // namespace velmora
