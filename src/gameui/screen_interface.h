// What the script machine's message ring uses of the in-game interface
// besides its manager (game_screen_gui.h): the message layout, the colours,
// the line breaking and the text drawing.
//
// The line breaker measures in the layout's message font, the font the text
// is drawn in onto the attached draw target.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// The message area of the interface layout.
struct MessageLayout {
    int32_t lines = 8;        // number of message lines shown
    int32_t width = 320;      // message width in pixels
    int32_t lineHeight = 10;  // pixels per line
};
const MessageLayout& CurrentMessageLayout();
void SetMessageLayout(const MessageLayout& layout);

// Breaks the text into lines that fit the width in the message font, at
// the spaces between words (a line breaks inside a word only where the
// word alone is wider than the width).
std::vector<std::string> BreakMessageText(const char* text, int32_t width);
// The palette colour of a player (0..3) and of an interface colour (others).
uint8_t PlayerColour(uint32_t player);
uint8_t InterfaceColour(uint32_t kind);
// Marks the mission map screen and the grid-device screen for redraw when
// they are open (after a script changed the first interface text).
void MarkMapAndGridForRedraw();
// Draws one line of text in the message font onto the attached draw target,
// clipped to the interface.
void DrawInterfaceText(int32_t x, int32_t y, const char* text, uint8_t colour);
// A line of the message font to be drawn at (x, y).
struct InterfaceTextLine {
    int32_t x, y;
    const char* text;
};
// Darkens the ground of those lines on the attached draw target to a
// quarter of its light, from kInterfaceGroundMargin pixels left of and above
// each line's ink to as far right of and below it; where the grounds of
// lines overlap a pixel is darkened once.
inline constexpr int32_t kInterfaceGroundMargin = 2;
void ShadeInterfaceTextGround(const std::vector<InterfaceTextLine>& lines);

// The lines asked for can be kept here too (null: not kept), so that their
// order and places can be checked.
struct DrawnText {
    int32_t x, y;
    std::string text;
    uint8_t colour;
};
extern std::vector<DrawnText>* DrawnTextLog;

}  // namespace velmora
