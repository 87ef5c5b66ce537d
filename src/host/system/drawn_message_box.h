// The message box in a window of the program's own, painted by it
// (message_box_picture.h): the box process shows it where SDL's box cannot
// be (SDL draws its box on X11 with the server's core fonts, which a bare X
// server such as Xvfb does not have, and some video drivers have no boxes
// at all), so that a box appears wherever a window of the program can.
#pragma once

#include <cstdint>

namespace velmora {

// Shows the box centred on the screen, above the other windows and with
// the keyboard, and waits for the player: a button clicked, Enter
// (the focused button, the default one at first; Tab and the arrow keys
// move the focus), Escape or the window's close (the escape button). A
// terminate request closes it as if cancelled. False in *shown when no
// window could be made (the answer is then meaningless).
int AskDrawnMessageBox(const char* text, const char* caption, uint32_t flags, bool* shown);

}  // namespace velmora
