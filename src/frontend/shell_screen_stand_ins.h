// The shell's screens that are not built yet: the network connection
// screen (10) and the set-up screen (11).
//
// Least versions: opening one records it; its frame goes back to the main
// menu at once.
#pragma once

#include <cstdint>

#include "frontend/library/unit_library.h"

namespace velmora {

// The screens' objects as the shell sees them (each 1 while it exists).
struct ShellStandInScreens {
    uint8_t setup = 0;
    int32_t setupPlayer = 0;
    int32_t setupSlot = 0;
    uint8_t connection = 0;
    int32_t opened[13] = {};  // frames run per screen id
};
extern ShellStandInScreens StandInScreens;

// Replaces the set-up screen by one for the network player (-1, 0: none).
void ReplaceSetupScreen(int32_t player, int32_t slot);
void ReplaceConnectionScreen();
// Deletes every stand-in screen object (the shell's teardown).
void DeleteStandInScreens();

// The frames of screens 10 and 11.
void RunConnectionScreenStandIn();
void RunSetupScreenStandIn();

}  // namespace velmora
