/*
 * Gives one frame to the screen that belongs to the id passed in. A screen object that does not
 * exist is skipped, except the mission map, which is made on demand, and the setup screen, whose
 * absence leads back to the main menu. A case that sets ShellScreenId shows its effect on a later
 * call, since the switch works on the id it was given.
 */
#include "app/shell_screens.h"

#include "frontend/career/chronicle_device.h"
#include "frontend/career/chronicle_start.h"
#include "frontend/file_dialog/file_dialog.h"
#include "frontend/front_end_state.h"
#include "frontend/game_screens.h"
#include "frontend/library/unit_library.h"
#include "frontend/main_menu.h"
#include "frontend/connection_screen.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/shell_state.h"
#include "frontend/start_menu.h"
#include "menu/grid_device.h"

namespace velmora {

void RunShellScreen(int32_t id) {
    switch (id) {
        case kShellMainMenu: MainMenuFrame(); break;
        case kShellChronicle:
            if (TheChronicleDevice) TheChronicleDevice->Frame();
            break;
        case kShellGridDevice:
            if (TheGridDevice) TheGridDevice->Frame();
            break;
        case kShellMissionMap:
            if (!TheMissionMapScreen) TheMissionMapScreen = new MissionMapScreen;
            TheMissionMapScreen->Frame();
            break;
        case kShellScore:
            if (Score) Score->Frame();
            break;
        case kShellUnitLibrary:
            if (TheUnitLibrary) TheUnitLibrary->Frame();
            break;
        case kShellNextMission:
            // The id changes in the same pass, so the mission rises only once: 3 becomes 4, and a
            // call with the new id runs the chronicle's frame.
            ++CurrentMission;
            ShellScreenId = kShellChronicle;
            RestartChronicleDevice();
            break;
        case kShellConnection: ConnectionScreenFrame(); break;
        case kShellSetup:
            if (TheSetupScreen) TheSetupScreen->Frame();
            else ShellScreenId = kShellMainMenu;
            break;
        case kShellFileDialog:
            if (TheFileDialog) TheFileDialog->Frame();
            break;
        case kShellStartMenu:
            if (TheStartMenu) TheStartMenu->Frame();
            break;
        default: break;
    }
}

}  // namespace velmora
