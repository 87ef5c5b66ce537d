#include "gameui/screen_interface.h"

#include <algorithm>
#include <cstring>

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

void MarkMapAndGridForRedraw() {}

}  // namespace velmora
