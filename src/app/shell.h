// The front end's frame functions and its screen number.
//
// First version: there are no menu screens yet. ShellInit starts the front
// end and ShellFrame idles until a screen asks to leave (ShellScreenId 5),
// then ShellTeardown hands over to the game or the fortress builder.
#pragma once

#include <cstdint>

namespace velmora {

// The current front-end screen: 0 main menu, 1 chronicle device, 2 grid
// device, 5 leave the shell, 6 mission map, 7 score, 8 unit library,
// 9 next career mission, 10 network connection, 11 set-up, 12 file dialog,
// 13 start menu.
extern int32_t ShellScreenId;
// 1 while the front end's objects exist.
extern uint8_t ShellActiveFlag;

void ShellInit();
void ShellFrame();
void ShellTeardown();
// Presents one front-end frame.
void ShellFlip();

}  // namespace velmora
