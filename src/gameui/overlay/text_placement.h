// Text placed on a point: centred on a point, centred on an x, or ending
// at an x, in one of the interface's fonts (the HUD panels' texts).
#pragma once

#include <cstdint>

#include "gameui/draw2d/clip_rect.h"

namespace velmora {

struct TextPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// Starts at point x − width / 2 (an arithmetic shift), at point y.
void DrawCentredText(int font, uint8_t colour, const TextPoint* point, const char* text, const ClipRect& clip);
void DrawCentredTextAt(int font, uint8_t colour, int32_t x, int32_t y, const char* text, const ClipRect& clip);
// Ends at x (starts at x − width).
void DrawRightAlignedText(int font, uint8_t colour, int32_t x, int32_t y, const char* text, const ClipRect& clip);

}  // namespace velmora
