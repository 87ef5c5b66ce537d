#include "app/shell.h"

#include "game/app_state.h"
#include "app/display_setup.h"
#include "app/fast_mouse_link.h"
#include "app/frame_functions.h"
#include "platform/base/clock.h"
#include "platform/input/fast_mouse.h"

namespace velmora {

// The front end's active flag: a global of the state machine (the screen
// number lives with the screens, frontend/shell_screen.h).
uint8_t ShellActiveFlag = 0;

namespace {
// A shell frame takes about one display refresh.
constexpr uint32_t kShellFrameMs = 16;
}  // namespace

void ShellInit() {
    // The front end's mouse: the program's own, with the standard cursor.
    CreateFastMouse(1, 1, 1);
    if (FastMouse* mouse = GetFastMouse()) mouse->SetCursor(ProgramFastMouseCursors().shell);
    App.appMode = kAppModeFrontEndRunning;
    ShellActiveFlag = 1;
    App.frameFunction = ShellFrame;
}

void ShellFrame() {
    if (ShellScreenId == 5) {
        App.appMode = kAppModeShellTeardown;
        App.frameFunction = ShellTeardown;
        return;
    }
    ShellFlip();
    SleepMs(kShellFrameMs);
}

void ShellTeardown() {
    App.frontEndEnabled = 0;
    if (App.builder) {
        App.appMode = kAppModeEnteringBuilder;
        App.frameFunction = EnterFortressBuilder;
    } else {
        App.appMode = kAppModeEnteringGame;
        App.frameFunction = EnterGame;
    }
}

void ShellFlip() { PresentFrame(0); }

}  // namespace velmora
