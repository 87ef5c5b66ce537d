#include "frontend/shell.h"

#include "app/app_state.h"
#include "app/frame_functions.h"
#include "platform/base/clock.h"

namespace velmora {

// The front end's screen number and active flag: globals of the state
// machine, read by the game when it ends and by the shell screens.
int32_t ShellScreenId = 0;
uint8_t ShellActiveFlag = 0;

namespace {
// A shell frame takes about one display refresh.
constexpr uint32_t kShellFrameMs = 16;
}  // namespace

void ShellInit() {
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

void ShellFlip() {}

}  // namespace velmora
