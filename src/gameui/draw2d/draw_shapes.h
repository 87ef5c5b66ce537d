// Shapes built from spans (through the primitive table, so they follow the
// pixel depth): frames, filled rectangles and the panels' gauge bars.
#pragma once

#include <cstdint>

#include "gameui/draw2d/clip_rect.h"

namespace velmora {

// Outline: top row; bottom row when height > 1; side columns when
// height > 2.
void DrawFrameRect(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour, const ClipRect& clip);
// One span per row; nothing when height <= 0.
void FillRectRows(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour, const ClipRect& clip);
// A bar 12 pixels wide (8 on a 320-wide screen, the value then mapped to
// eight steps): value columns in the style's fill colour, the rest in its
// empty colour. The value is clamped to 0..12; styles other than 0..3 draw
// nothing.
void DrawGaugeBar(int32_t x, int32_t y, int32_t value, int32_t style, int32_t rows, const ClipRect& clip);

}  // namespace velmora
