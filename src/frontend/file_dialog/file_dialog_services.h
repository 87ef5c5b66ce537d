// What the file dialog asks of screens it cannot reach itself: the shell
// (in the application), the settings files, the grid device, the set-up
// screen and the in-game interface. The application fills these in at
// start-up; each left empty does nothing (a settings load or save left
// empty fails).
#pragma once

#include <cstdint>

namespace velmora {

struct SettingsRecord;

struct FileDialogServices {
    void (*selectShellScreen)(int32_t screen) = nullptr;
    // The main menu as it first looks, drawn (after a start-menu dialog).
    void (*resetMainMenu)() = nullptr;
    bool (*loadSettingsFile)(const char* path, SettingsRecord* out) = nullptr;
    bool (*saveSettings)(const SettingsRecord& settings, const char* path) = nullptr;
    // The options page after the dialog: rebuilt after a save, closed after
    // a load.
    void (*afterOptionsDialog)(bool saved) = nullptr;
    // The menu screens show the settings just loaded.
    void (*releaseMenuScreens)() = nullptr;
    void (*afterSetupDialog)() = nullptr;
    // The set-up screen's slot record restored from its saved copy.
    void (*restoreSetupSlot)() = nullptr;
    // The network lobby behind a set-up dialog.
    void (*pumpSetupNetwork)() = nullptr;
    // The in-game interface redrawn in full.
    void (*redrawGameInterface)() = nullptr;
};

FileDialogServices& TheFileDialogServices();

}  // namespace velmora
