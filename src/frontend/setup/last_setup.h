// The last set-up of the session, kept in memory from start-up to
// shutdown so that the set-up screen reopens with the same choices. There
// is no file for it.
#pragma once

#include <cstdint>

#include "frontend/setup/setup_screen.h"

namespace velmora {

struct LastSetup {
    uint8_t valid = 0;
    uint8_t singlePlayer = 0;
    int32_t team[kSetupSlotCount] = {};
    uint32_t type[kSetupSlotCount] = {};
    uint32_t choice[kSetupSlotCount] = {};
    char name[kSetupSlotCount][kSetupNameSize] = {};
    char teamText[kSetupSlotCount][kSetupNameSize] = {};
    char teamList[kSetupSlotCount][kSetupNameSize] = {};
    uint32_t missionCount[kValleyCount] = {};
    uint32_t selectedMission[kValleyCount] = {};
    uint32_t firstRow[kValleyCount] = {};
    uint32_t objectiveKind = 0;
    uint32_t valley = 0;
    uint32_t objectiveLevel = 0;
    uint32_t resources = 0;
    uint32_t skillLevel = 0;
    uint32_t regeneration = 0;
    SetupSlot chosen[kSetupSlotCount];
    SetupSlot defaults[kSetupSlotCount];

    // Copies the screen's choices and marks the record valid.
    void Save(const SetupScreen* screen);
    // Nothing while invalid; across kinds (network / against computer
    // players) only slot 0's player name; else every saved field.
    void Restore(SetupScreen* screen) const;
};

// The one record (made at start-up); null before.
extern LastSetup* LastSetupRecord;

}  // namespace velmora
