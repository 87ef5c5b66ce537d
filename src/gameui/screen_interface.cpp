#include "gameui/screen_interface.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "gameui/draw2d/clip_rect.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/gui_layout.h"
#include "gameui/text/bitmap_font.h"

namespace velmora {

namespace {
MessageLayout& Layout() {
    static MessageLayout layout;
    return layout;
}
}  // namespace

const MessageLayout& CurrentMessageLayout() { return Layout(); }
void SetMessageLayout(const MessageLayout& layout) { Layout() = layout; }

int MessageFont() { return CurrentGuiLayout ? CurrentGuiLayout->hud.messageFont[0] : 0; }

std::vector<std::string> BreakMessageText(const char* text, int32_t width) {
    std::vector<std::string> lines;
    if (!text) return lines;
    // Measured in the font the lines are drawn in: a line ends before the
    // word that would overflow it, never inside a word that fits a line.
    const int font = MessageFont();
    const int32_t count = CountWrappedLines(font, width, text);
    for (int32_t k = 0; k < count; ++k) lines.push_back(GetWrappedLine(font, width, text, k));
    if (lines.empty()) lines.emplace_back();
    return lines;
}

uint8_t PlayerColour(uint32_t player) { return uint8_t(16 + player); }
uint8_t InterfaceColour(uint32_t kind) { return uint8_t(32 + (kind & 15)); }

std::vector<DrawnText>* DrawnTextLog = nullptr;

void DrawInterfaceText(int32_t x, int32_t y, const char* text, uint8_t colour) {
    if (DrawnTextLog) DrawnTextLog->push_back({x, y, text ? text : "", colour});
    if (!text || !text[0] || !DrawPrimitiveTable.DrawText) return;
    // The message font of the layout; the attached target takes the text.
    DrawPrimitiveTable.DrawText(MessageFont(), colour, x, y, text, FullScreenClip);
}

void ShadeInterfaceTextGround(const std::vector<InterfaceTextLine>& lines) {
    if (!DrawPrimitiveTable.ShadeHSpan) return;
    const BitmapFont* font = GuiFontOf(MessageFont());
    if (!font) return;
    struct Ground {
        int32_t left, top, right, bottom;
    };
    std::vector<Ground> grounds;
    for (const InterfaceTextLine& line : lines) {
        if (!line.text || !line.text[0]) continue;
        const int32_t width = GetTextWidth(MessageFont(), line.text);
        grounds.push_back({line.x - kInterfaceGroundMargin, line.y - kInterfaceGroundMargin,
                           line.x + width + kInterfaceGroundMargin, line.y + font->height + kInterfaceGroundMargin});
    }
    if (grounds.empty()) return;
    int32_t top = grounds[0].top, bottom = grounds[0].bottom;
    for (const Ground& g : grounds) top = std::min(top, g.top), bottom = std::max(bottom, g.bottom);
    // Row by row, each covered run of the row once: two halvings leave a
    // quarter of the sky's light behind the words, as dark under the
    // whitest haze as the words need, and a night sky stays near black.
    for (int32_t y = top; y < bottom; ++y) {
        std::vector<std::pair<int32_t, int32_t>> runs;
        for (const Ground& g : grounds)
            if (y >= g.top && y < g.bottom) runs.emplace_back(g.left, g.right);
        std::sort(runs.begin(), runs.end());
        int32_t from = 0, to = 0;
        bool open = false;
        auto shade = [&] {
            for (int pass = 0; pass < 2; ++pass) DrawPrimitiveTable.ShadeHSpan(from, to - from, y, FullScreenClip);
        };
        for (const auto& [l, r] : runs) {
            if (open && l <= to) {
                to = std::max(to, r);
                continue;
            }
            if (open) shade();
            from = l, to = r, open = true;
        }
        if (open) shade();
    }
}

void MarkMapAndGridForRedraw() {}

}  // namespace velmora
