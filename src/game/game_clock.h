// The game clock's tick counters, as far as the script machine reads them.
//
// First version: the two counters; the clock step and the simulation frame
// come with the simulation loop.
#pragma once

#include <cstdint>

namespace velmora {

struct GameClockRecord {
    uint32_t now = 0;          // game time in ms of this frame
    uint32_t tickCounter = 0;  // ticks run since the last rebase
};

extern GameClockRecord GameClock;
// The index of the running tick within the frame (0..ticks - 1).
extern uint32_t TickIndex;

}  // namespace velmora
