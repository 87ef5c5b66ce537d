// Small pixel marks of the 2D screens: frames of one colour, dimmed
// rectangles, dots and square blobs (the mission map's route dots). Every
// mark is clipped to its surface.
#pragma once

#include <cstdint>

#include "host/display/surface.h"

namespace velmora {

// A frame of the given thickness inside rect (normalised and clipped): top
// and bottom bands, then left and right bands.
void FrameBox16(Surface* surface, const DisplayRect& rect, int32_t thickness, uint16_t colour);
void FrameBox8(Surface* surface, const DisplayRect& rect, int32_t thickness, uint8_t colour);
// Halves every channel of the rectangle's pixels.
void DimRect16(Surface* surface, const DisplayRect& rect);
// One pixel, when it lies inside the surface.
void PlotDot16(Surface* surface, int32_t x, int32_t y, uint16_t colour);
void PlotDot8(Surface* surface, int32_t x, int32_t y, uint8_t colour);
// A size x size square centred on the point.
void PlotBlob16(Surface* surface, int32_t x, int32_t y, int32_t size, uint16_t colour);
void PlotBlob8(Surface* surface, int32_t x, int32_t y, int32_t size, uint8_t colour);

}  // namespace velmora
