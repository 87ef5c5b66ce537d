// The in-game screen interface, as far as the script machine uses it: the
// message panel, the two interface texts, the message layout and the text
// drawing of the message ring.
//
// First version: plain state, a fixed-pitch line breaker and a drawing call
// that records nothing; the panels and fonts come with the interface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

struct ScreenInterface {
    uint8_t messagePanelShown = 0;
    uint32_t messageHideTime = 0;  // interface time at which the panel hides
    int32_t panelMode = 0;         // the screen's current panel mode
    int32_t infoPanelRefreshes = 0;
    char text1[64] = {};  // first and second interface texts
    char text2[64] = {};
};

// The interface of the running game; null when none exists.
extern ScreenInterface* TheScreenInterface;

// The message area of the interface layout.
struct MessageLayout {
    int32_t lines = 8;        // number of message lines shown
    int32_t width = 320;      // message width in pixels
    int32_t lineHeight = 10;  // pixels per line
};
const MessageLayout& CurrentMessageLayout();
void SetMessageLayout(const MessageLayout& layout);

// The interface clock's time (game time, frozen while the clock is frozen).
uint32_t InterfaceNow();
// Breaks the text into lines that fit the width in the message font.
std::vector<std::string> BreakMessageText(const char* text, int32_t width);
// The palette colour of a player (0..3) and of an interface colour (others).
uint8_t PlayerColour(uint32_t player);
uint8_t InterfaceColour(uint32_t kind);
// The selection tree's highlight is cleared, or its roots deleted, when a
// script sends the view back to its home fortress.
void ClearSelectionTreeHighlight();
void DeleteSelectionTreeRoots();
// Marks the mission map screen and the grid-device screen for redraw when
// they are open (after a script changed the first interface text).
void MarkMapAndGridForRedraw();
// Draws one line of text in the message font, clipped to the interface.
void DrawInterfaceText(int32_t x, int32_t y, const char* text, uint8_t colour);

// Until the interface draws text, the lines asked for can be kept here
// (null: not kept), so that their order and places can be checked.
struct DrawnText {
    int32_t x, y;
    std::string text;
    uint8_t colour;
};
extern std::vector<DrawnText>* DrawnTextLog;

}  // namespace velmora
