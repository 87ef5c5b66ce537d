// Text placed by a point: centred on it or ending at it, measured in the
// font and drawn with the primitive table's DrawText.
#pragma once

#include <cstdint>

#include "gameui/draw2d/clip_rect.h"

namespace velmora {

struct TextPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// At (x - width / 2, y); the halving is an arithmetic shift.
void DrawCentredText(int font, uint8_t colour, const TextPoint* point, const char* text, const ClipRect& clip);
void DrawCentredTextAt(int font, uint8_t colour, int32_t x, int32_t y, const char* text, const ClipRect& clip);
// Inside a box of the width starting at column left: one line at y when
// the text fits, else broken between words into lines one font height + 1
// apart whose block is centred on the one line's place, so that a label
// does not run past its button. Each line is centred on the box's middle as
// DrawCentredTextAt centres. A single word wider than the box is split with
// a hyphen, in two even pieces when they fit.
void DrawTextInBox(int font, uint8_t colour, int32_t left, int32_t y, int32_t width, const char* text,
                   const ClipRect& clip);
// At (x - width, y).
void DrawRightAlignedText(int font, uint8_t colour, int32_t x, int32_t y, const char* text, const ClipRect& clip);

}  // namespace velmora
