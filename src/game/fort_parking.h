// Parking the player's fortress out of the world and putting it back, the
// screen pointer scripts place on interface elements, and the per-tick cap
// of unit values while a parked fortress waits to be reset.
#pragma once

#include <cstdint>

#include "game/game_session_state.h"

namespace velmora {

struct Fort;

// What parking keeps of the player's fortress and view to put them back.
struct ParkedFortRecord {
    uint8_t pending = 0;  // 1 while the player's fortress is parked
    float x = 0.0f;
    float z = 0.0f;
    float heading = 0.0f;
    uint32_t requestedFlags = 0;
    float velocity[2] = {};
    float turnRate = 0.0f;
    float appearScale = 0.0f;
    uint32_t fortWord = 0;
    float viewDistance = 0.0f;
    float viewPitch = 0.0f;
    float viewAngle = 0.0f;
    uint32_t interfaceValues[2] = {};
};
extern ParkedFortRecord ParkedFort;


// Moves the current view's fortress out of the world (x = z = 10000) and
// keeps what puts it back, with the in-game interface's highlight index and
// panel flag; the interface is redrawn whole.
void ParkPlayerFort();
// Puts the parked fortress and the view back as they were.
void ResetPlayerFortToStart();
// Once per frame: the reset, when one is pending and the view has left its
// build view.
void ResetPlayerFortIfPending();

// While a fortress reset is pending: each unit's capped value is limited
// to the product of its type's value pair at +448.
void CapUnitValuesByType(Fort* fort);

}  // namespace velmora
