/*
 * Measures a text in its font and moves the start left by half or all of that width before drawing
 * through the primitive table. A null text is turned away before it is measured, and nothing is
 * drawn while the table has no text routine.
 */
#include "gameui/overlay/text_placement.h"

#include "gameui/draw2d/draw_primitives.h"
#include "gameui/text/bitmap_font.h"

namespace velmora {

namespace {
void Draw(int font, uint8_t colour, int32_t x, int32_t y, const char* text, const ClipRect& clip) {
    if (DrawPrimitiveTable.DrawText && text) DrawPrimitiveTable.DrawText(font, colour, x, y, text, clip);
}
}  // namespace

void DrawCentredText(int font, uint8_t colour, const TextPoint* point, const char* text, const ClipRect& clip) {
    if (!point || !text) return;
    DrawCentredTextAt(font, colour, point->x, point->y, text, clip);
}

void DrawCentredTextAt(int font, uint8_t colour, int32_t x, int32_t y, const char* text, const ClipRect& clip) {
    if (!text) return;
    // A width of 25 moves the start left by 12.
    Draw(font, colour, x - (GetTextWidth(font, text) >> 1), y, text, clip);
}

void DrawRightAlignedText(int font, uint8_t colour, int32_t x, int32_t y, const char* text, const ClipRect& clip) {
    if (!text) return;
    Draw(font, colour, x - GetTextWidth(font, text), y, text, clip);
}

}  // namespace velmora
