/*
 * Points the device in force at a page by writing its state and screen index; nothing is drawn
 * until its next Frame.
 */
#include "frontend/shell_state.h"
#include "menu/grid_device.h"
#include "gui/gui_screens.h"

namespace velmora {

void OpenGridDevicePage(int32_t page) {
    GridDevice* device = TheGridDevice;
    if (!device) return;
    const bool inGame = device->InGame();
    // The cast keeps 8 bits, so a page index must fit -128 to 127; -1 is replaced just below.
    int8_t screen = int8_t(page);
    if (page == kGridDeviceOptionsPage) screen = inGame ? kInGameMenuScreen : kFrontEndOptionsScreen;
    device->state = kGridBuild;
    device->screenIndex = screen;
    if (inGame) {
        if (TheInGameMenu) {
            TheInGameMenu->selection = 0;
            TheInGameMenu->open = 1;
            TheInGameMenu->closing = 0;
        }
    } else {
        ShellScreenId = kShellGridDevice;
    }
}

}  // namespace velmora
