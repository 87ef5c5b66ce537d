// The shell's screens that are not built yet: the chronicle device (1), the
// mission map (6), the score screen (7), the unit library (8), the
// connection screen (10), the set-up screen (11) and the file dialog (12).
//
// Least versions: opening one records it and selects its screen; its frame
// goes back to the main menu at once.
#pragma once

#include <cstdint>

namespace velmora {

// The screens' objects as the shell sees them (each 1 while it exists).
struct ShellStandInScreens {
    uint8_t chronicle = 0;
    uint8_t chronicleStart = 0;
    uint8_t setup = 0;
    int32_t setupPlayer = 0;
    int32_t setupSlot = 0;
    uint8_t connection = 0;
    uint8_t unitLibrary = 0;
    int32_t opened[13] = {};  // frames run per screen id
};
extern ShellStandInScreens StandInScreens;

// Creates the chronicle device when missing and sets its start flag.
void StartChronicleDevice();
// Opens the unit library; it selects screen 8.
void OpenUnitLibrary(int32_t argument);
// Opens the file dialog over the shell (owner null: the start menu); it
// selects screen 12.
void OpenShellFileDialog(void* owner, const char* extension);
// Deletes every stand-in screen object (the shell's teardown).
void DeleteStandInScreens();

// The frames of screens 1, 6, 7, 8 and 12.
void RunStandInScreen(int32_t id);

}  // namespace velmora
