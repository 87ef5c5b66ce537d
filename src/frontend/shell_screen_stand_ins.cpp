#include "frontend/shell_screen_stand_ins.h"

#include "frontend/shell_state.h"
#include "frontend/title_screen.h"

namespace velmora {

// Global: the shell and its screens share the objects' existence.
ShellStandInScreens StandInScreens;

namespace {

void BackToMainMenu(int32_t id) {
    ++StandInScreens.opened[id];
    ShellScreenId = kShellMainMenu;
    if (TheTitleScreen) TheTitleScreen->Finish();
}

}  // namespace

void ReplaceSetupScreen(int32_t player, int32_t slot) {
    StandInScreens.setup = 1;
    StandInScreens.setupPlayer = player;
    StandInScreens.setupSlot = slot;
}

void ReplaceConnectionScreen() { StandInScreens.connection = 1; }

void DeleteStandInScreens() {
    const ShellStandInScreens kept = StandInScreens;
    StandInScreens = ShellStandInScreens{};
    for (int i = 0; i < 13; ++i) StandInScreens.opened[i] = kept.opened[i];
}

void RunConnectionScreenStandIn() { BackToMainMenu(kShellConnection); }
void RunSetupScreenStandIn() { BackToMainMenu(kShellSetup); }

}  // namespace velmora
