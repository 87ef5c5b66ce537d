#include "game/game_clock.h"

namespace velmora {

// The one game clock of the program and the running tick's index.
GameClockRecord GameClock;
uint32_t TickIndex = 0;

}  // namespace velmora
