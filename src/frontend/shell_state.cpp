#include "frontend/shell_state.h"

namespace velmora {

// The shell's globals: its frame, its screens and the game's end frame
// functions all switch and read them, with no context to share.
int32_t ShellScreenId = 0;
int32_t ShellActive = 0;
int32_t ShellMouseX = 0;
int32_t ShellMouseY = 0;
DisplayRect ShellScreenRect{0, 0, 640, 480};
TitleScreen* TheTitleScreen = nullptr;
MainMenuButton** MainMenuButtons = nullptr;
StartMenu* TheStartMenu = nullptr;
CursorSet* ShellCursors = nullptr;
uint8_t MainMenuAction = 0;

}  // namespace velmora
