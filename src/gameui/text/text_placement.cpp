#include "gameui/text/text_placement.h"

#include "gameui/draw2d/draw_primitives.h"
#include "gameui/text/bitmap_font.h"

namespace velmora {

namespace {
void Draw(int font, uint8_t colour, int32_t x, int32_t y, const char* text, const ClipRect& clip) {
    if (text && DrawPrimitiveTable.DrawText) DrawPrimitiveTable.DrawText(font, colour, x, y, text, clip);
}
}  // namespace

void DrawCentredText(int font, uint8_t colour, const TextPoint* point, const char* text, const ClipRect& clip) {
    if (point) DrawCentredTextAt(font, colour, point->x, point->y, text, clip);
}

void DrawCentredTextAt(int font, uint8_t colour, int32_t x, int32_t y, const char* text, const ClipRect& clip) {
    if (!text) return;
    Draw(font, colour, x - (GetTextWidth(font, text) >> 1), y, text, clip);
}

void DrawCentredTextInWidth(int font, uint8_t colour, int32_t x, int32_t y, int32_t width, const char* text,
                            const ClipRect& clip) {
    if (!text) return;
    if (GetTextWidth(font, text) <= width) {
        DrawCentredTextAt(font, colour, x, y, text, clip);
        return;
    }
    const int32_t lines = CountWrappedLines(font, width, text);
    const int32_t step = (font >= 0 && font < kGuiFontCount ? GuiFonts[font].height : 0) + 1;
    int32_t top = y - (lines - 1) * step / 2;
    for (int32_t k = 0; k < lines; ++k, top += step)
        DrawCentredTextAt(font, colour, x, top, GetWrappedLine(font, width, text, k).c_str(), clip);
}

void DrawRightAlignedText(int font, uint8_t colour, int32_t x, int32_t y, const char* text, const ClipRect& clip) {
    if (!text) return;
    Draw(font, colour, x - GetTextWidth(font, text), y, text, clip);
}

}  // namespace velmora
