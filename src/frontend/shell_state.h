// The shell's state shared by its frame and its screens: the screen
// number, the active flag and the screen objects, each null while it does
// not exist. The frame functions themselves are the application's
// (app/shell.h); the screens are the front end's.
#pragma once

#include <cstdint>

#include "host/display/surface.h"

namespace velmora {

class CursorSet;
class TitleScreen;
class MainMenuButton;
class StartMenu;

// The screen ShellFrame runs: 0 main menu, 1 chronicle device, 2 grid
// device, 5 leave the shell, 6 mission map, 7 score, 8 unit library, 9 next
// career mission, 10 network connection, 11 set-up, 12 file dialog, 13
// start menu; any other value runs no screen.
extern int32_t ShellScreenId;
enum ShellScreen : int32_t {
    kShellMainMenu = 0,
    kShellChronicle = 1,
    kShellGridDevice = 2,
    kShellLeave = 5,
    kShellMissionMap = 6,
    kShellScore = 7,
    kShellUnitLibrary = 8,
    kShellNextMission = 9,
    kShellConnection = 10,
    kShellSetup = 11,
    kShellFileDialog = 12,
    kShellStartMenu = 13,
};
// Set by ShellInit; ShellFrame does nothing while it is clear.
extern int32_t ShellActive;
// The mouse position the shell's window handler keeps.
extern int32_t ShellMouseX;
extern int32_t ShellMouseY;
// The front end's screen rectangle, also the cursor clip rectangle.
extern DisplayRect ShellScreenRect;

inline constexpr int kMainMenuButtonCount = 4;
extern TitleScreen* TheTitleScreen;
// The array of the four buttons (null before ShellInit and after the
// teardown); each entry may be null.
extern MainMenuButton** MainMenuButtons;
extern StartMenu* TheStartMenu;
extern CursorSet* ShellCursors;

// 0 none, 1..4 the action of the button whose press animation ended, 255
// while a press animation runs.
extern uint8_t MainMenuAction;

}  // namespace velmora
