// The values of the running game session read by the fortress code. Least
// version until the session start fills them.
#pragma once

#include <cstdint>

namespace velmora {

struct GameSessionState {
    float startTechLevel = 1.0f;       // the mission's start tech level
    int32_t giveStartTechLevel = 0;    // game mode: the player's fortress gets it
    int32_t scriptHold = 0;            // keeps script-driven controls at zero
    uint32_t playerTeam = 0;           // noted when the player's fortress is initialised
};

extern GameSessionState TheGameSessionState;

// The fortress-reset-pending byte: set while the mission script has the
// player's fortress parked away, cleared when it is put back. It lives in
// the parked fortress's record (fort_parking.h), saved with the game.
bool PlayerFortParked();

}  // namespace velmora
