// The tick a script machine compares its wake tick with.
#pragma once

#include <cstdint>

#include "game/game_clock.h"

namespace velmora {

// Ticks run so far plus the index of the running tick within its frame.
inline uint32_t ScriptTickNow() { return TheGameClock.tickCounter + TickIndex; }
inline uint32_t ScriptTickCounter() { return TheGameClock.tickCounter; }

}  // namespace velmora
