/*
 * Records which screens were opened and gives each a single frame, after which control returns to
 * the main menu and the title screen is finished.
 */
#include "frontend/shell_screen_stand_ins.h"

#include "frontend/file_dialog/file_dialog.h"
#include "frontend/shell_state.h"
#include "frontend/title_screen.h"

namespace velmora {

// Global: the shell and its screens share the objects' existence.
ShellStandInScreens StandInScreens;

// Leaves ShellScreenId alone, so the caller has to select the screen.
void StartChronicleDevice() {
    StandInScreens.chronicle = 1;
    StandInScreens.chronicleStart = 1;
}

void OpenUnitLibrary(int32_t) {
    StandInScreens.unitLibrary = 1;
    ShellScreenId = kShellUnitLibrary;
}

// The cast requires owner to be null or a pointer to a MenuListEntry.
void OpenShellFileDialog(void* owner, const char* extension) {
    delete TheFileDialog;
    TheFileDialog = new FileDialog(static_cast<MenuListEntry*>(owner), extension, 0, 0);
    ShellScreenId = kShellFileDialog;
}

void DeleteStandInScreens() {
    const ShellStandInScreens kept = StandInScreens;
    StandInScreens = ShellStandInScreens{};
    // The frame counts outlive the reset of the other fields.
    for (int i = 0; i < 13; ++i) StandInScreens.opened[i] = kept.opened[i];
    delete TheFileDialog;
    TheFileDialog = nullptr;
}

void RunStandInScreen(int32_t id) {
    // Ids outside 0..12 are not counted but still lead to the main menu.
    if (id >= 0 && id < 13) ++StandInScreens.opened[id];
    if (id == kShellFileDialog && TheFileDialog) {
        TheFileDialog->Frame();
        delete TheFileDialog;
        TheFileDialog = nullptr;
    }
    ShellScreenId = kShellMainMenu;
    if (TheTitleScreen) TheTitleScreen->Finish();
}

}  // namespace velmora
