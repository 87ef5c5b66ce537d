// The front end's current screen number, shared by the shell and every
// screen that switches to another: 0 main menu, 1 career pages, 2 grid
// device, 5 leave the shell, 6 mission map, 7 score, 8 unit library,
// 9 next career mission, 10 network connection, 11 set-up, 12 file
// dialog, 13 start menu.
#pragma once

#include <cstdint>

namespace velmora {

extern int32_t ShellScreenId;

}  // namespace velmora
