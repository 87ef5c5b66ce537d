#include "gameui/screen_interface.h"

#include <algorithm>
#include <cstring>

#include "gameui/draw2d/clip_rect.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/gui_layout.h"

namespace velmora {

namespace {
// Every glyph of the message font counts this wide until fonts exist.
constexpr int32_t kGlyphWidth = 8;

MessageLayout& Layout() {
    static MessageLayout layout;
    return layout;
}
}  // namespace

const MessageLayout& CurrentMessageLayout() { return Layout(); }
void SetMessageLayout(const MessageLayout& layout) { Layout() = layout; }

std::vector<std::string> BreakMessageText(const char* text, int32_t width) {
    std::vector<std::string> lines;
    if (!text) return lines;
    size_t perLine = width >= kGlyphWidth ? size_t(width / kGlyphWidth) : 1;
    size_t length = std::strlen(text);
    for (size_t at = 0; at < length; at += perLine) lines.emplace_back(text + at, std::min(perLine, length - at));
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
    const int font = CurrentGuiLayout ? CurrentGuiLayout->hud.messageFont[0] : 0;
    DrawPrimitiveTable.DrawText(font, colour, x, y, text, FullScreenClip);
}

void MarkMapAndGridForRedraw() {}

}  // namespace velmora
