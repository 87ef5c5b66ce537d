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

// The tech levels a game's start gives: in a career mission (not the
// training, not the fortress builder) of the mission table, the player's
// fortress takes the mission's career value and designs are checked at
// it; every other game keeps the levels its designs carry.
void ChooseStartTechLevel(GameSessionState* state, bool careerMission, uint16_t mission);

// The fortress-reset-pending byte: set while the mission script has the
// player's fortress parked away, cleared when it is put back. It lives in
// the parked fortress's record (fort_parking.h), saved with the game.
bool PlayerFortParked();

}  // namespace velmora
