#include "gameui/text/text_placement.h"

#include "gameui/draw2d/draw_primitives.h"
#include "gameui/text/bitmap_font.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace velmora {

namespace {
void Draw(int font, uint8_t colour, int32_t x, int32_t y, const char* text, const ClipRect& clip) {
    if (text && DrawPrimitiveTable.DrawText) DrawPrimitiveTable.DrawText(font, colour, x, y, text, clip);
}

// A word wider than the room, in pieces that fit, each but the last ending
// in a hyphen: two pieces as even as can be ("FLOAT-" "STONE") when two
// fit, else as many letters a line as fit. A piece keeps at least one
// letter, so a room narrower than a letter still ends.
template <typename Drawn>
std::vector<std::string> SplitWideWord(const std::string& word, int32_t width, Drawn drawn) {
    if (drawn(word) <= width || word.size() < 2) return {word};
    size_t best = 0;
    int32_t bestGap = 0;
    for (size_t k = 1; k < word.size(); ++k) {
        const int32_t head = drawn(word.substr(0, k) + "-"), tail = drawn(word.substr(k));
        if (head > width || tail > width) continue;
        const int32_t gap = std::abs(head - tail);
        if (best == 0 || gap <= bestGap) best = k, bestGap = gap;  // on a tie, the longer head
    }
    if (best) return {word.substr(0, best) + "-", word.substr(best)};
    std::vector<std::string> pieces;
    size_t at = 0;
    while (at < word.size()) {
        size_t k = 1;
        while (at + k < word.size() && drawn(word.substr(at, k + 1) + "-") <= width) ++k;
        if (at + k >= word.size() || drawn(word.substr(at)) <= width) {
            pieces.push_back(word.substr(at));
            break;
        }
        pieces.push_back(word.substr(at, k) + "-");
        at += k;
    }
    return pieces;
}
}  // namespace

void DrawCentredText(int font, uint8_t colour, const TextPoint* point, const char* text, const ClipRect& clip) {
    if (point) DrawCentredTextAt(font, colour, point->x, point->y, text, clip);
}

void DrawCentredTextAt(int font, uint8_t colour, int32_t x, int32_t y, const char* text, const ClipRect& clip) {
    if (!text) return;
    Draw(font, colour, x - (GetTextWidth(font, text) >> 1), y, text, clip);
}

void DrawTextInBox(int font, uint8_t colour, int32_t left, int32_t y, int32_t width, const char* text,
                   const ClipRect& clip) {
    if (!text) return;
    // Drawn width: the advances less the gap after the last glyph.
    auto drawn = [font](const std::string& s) { return std::max(GetTextWidth(font, s.c_str()) - 1, 0); };
    // Each line is centred as any centred text is (less half its measured
    // width, which counts the gap after the last glyph) on the box's middle
    // column rounded up: a line no wider than the box then starts on or
    // after the box's first column and ends on or before its last.
    const int32_t middle = left + ((width + 1) >> 1);
    if (drawn(text) <= width) {
        DrawCentredTextAt(font, colour, middle, y, text, clip);
        return;
    }
    // Words are broken between words; a single word wider than the room is
    // split into pieces that fit (see SplitWideWord).
    std::vector<std::string> lines(1);
    for (const char* p = text; *p;) {
        const char* end = std::strchr(p, ' ');
        const std::string word(p, end ? size_t(end - p) : std::strlen(p));
        p = end ? end + 1 : p + word.size();
        if (word.empty()) continue;
        const std::vector<std::string> pieces = SplitWideWord(word, width, drawn);
        for (size_t k = 0; k < pieces.size(); ++k) {
            const std::string joined = lines.back().empty() ? pieces[k] : lines.back() + " " + pieces[k];
            if (!lines.back().empty() && (k > 0 || drawn(joined) > width))
                lines.push_back(pieces[k]);
            else
                lines.back() = joined;
        }
    }
    const int32_t step = (font >= 0 && font < kGuiFontCount ? GuiFonts[font].height : 0) + 1;
    int32_t top = y - int32_t(lines.size() - 1) * step / 2;
    for (const std::string& line : lines) {
        DrawCentredTextAt(font, colour, middle, top, line.c_str(), clip);
        top += step;
    }
}

void DrawRightAlignedText(int font, uint8_t colour, int32_t x, int32_t y, const char* text, const ClipRect& clip) {
    if (!text) return;
    Draw(font, colour, x - GetTextWidth(font, text), y, text, clip);
}

}  // namespace velmora
