// The message box the program draws itself, where the desktop cannot show
// one (an X server without core fonts, a video driver without boxes): its
// layout (caption band, the text wrapped to the box, a row of buttons) and
// its picture, painted in the program's pixel font onto 32-bit pixels.
//
// No SDL here: the window that shows the picture and takes the player's
// answer is drawn_message_box.h's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

struct BoxRect {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

struct MessageBoxButtonPlace {
    int answer = 0;  // kIdOk...
    BoxRect rect;
};

struct MessageBoxLayout {
    int width = 0, height = 0;
    std::string title;                // the caption on one line, whole (the window's title)
    std::string caption;              // as shown in the band (cut to fit)
    BoxRect captionBand;
    std::vector<std::string> lines;   // the text, wrapped
    int textLeft = 0, textTop = 0;
    std::vector<MessageBoxButtonPlace> buttons;
    int defaultButton = 0;            // index of the button Enter presses
};

// Pixels per pixel of the font, and the pitch of the text's lines.
inline constexpr int kBoxTextScale = 2;
inline constexpr int kBoxLinePitch = 11 * kBoxTextScale;

// Lays the box out no wider than maxWidth (and no narrower than the
// buttons): line ends (CR LF or LF) are kept, tabs become blanks, and lines
// longer than the box are wrapped at blanks (a word longer than a line is
// cut where the line ends).
MessageBoxLayout LayOutMessageBox(const char* text, const char* caption, uint32_t flags, int maxWidth);

// Width in pixels of a line written in the box's font.
int BoxTextWidth(const std::string& line);

// The button under a point of the box; -1 when none.
int MessageBoxButtonAt(const MessageBoxLayout& layout, int x, int y);

// The colours of the picture (0x00RRGGBB).
inline constexpr uint32_t kBoxFace = 0xC0C0C0;
inline constexpr uint32_t kBoxInk = 0x000000;
inline constexpr uint32_t kBoxBand = 0x000080;
inline constexpr uint32_t kBoxBandInk = 0xFFFFFF;
inline constexpr uint32_t kBoxLight = 0xFFFFFF;
inline constexpr uint32_t kBoxShade = 0x808080;

// Paints the box: `pixels` holds layout.height rows of `pitch` pixels
// (at least layout.width). The focused button is framed; the pressed one
// (-1: none) is drawn pushed in.
void PaintMessageBox(const MessageBoxLayout& layout, int focused, int pressed, uint32_t* pixels, int pitch);

}  // namespace velmora
