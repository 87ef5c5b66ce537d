#include "gameui/text/text_placement.h"

#include "gameui/draw2d/draw_primitives.h"
#include "gameui/text/bitmap_font.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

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
    // Drawn width: the advances less the gap after the last glyph.
    auto drawn = [font](const std::string& s) { return std::max(GetTextWidth(font, s.c_str()) - 1, 0); };
    if (drawn(text) <= width) {
        const TextPoint at{x, y};
        DrawCentredText(font, colour, &at, text, clip);
        return;
    }
    // Words are never cut: a word wider than the room has a line of its own.
    std::vector<std::string> lines(1);
    for (const char* p = text; *p;) {
        const char* end = std::strchr(p, ' ');
        const std::string word(p, end ? size_t(end - p) : std::strlen(p));
        p = end ? end + 1 : p + word.size();
        if (word.empty()) continue;
        const std::string joined = lines.back().empty() ? word : lines.back() + " " + word;
        if (!lines.back().empty() && drawn(joined) > width)
            lines.push_back(word);
        else
            lines.back() = joined;
    }
    const int32_t step = (font >= 0 && font < kGuiFontCount ? GuiFonts[font].height : 0) + 1;
    int32_t top = y - int32_t(lines.size() - 1) * step / 2;
    for (const std::string& line : lines) {
        Draw(font, colour, x - (drawn(line) >> 1), top, line.c_str(), clip);
        top += step;
    }
}

void DrawRightAlignedText(int font, uint8_t colour, int32_t x, int32_t y, const char* text, const ClipRect& clip) {
    if (!text) return;
    Draw(font, colour, x - GetTextWidth(font, text), y, text, clip);
}

}  // namespace velmora
