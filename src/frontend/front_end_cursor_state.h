// Whether a front-end cursor set is active over the game (the in-game
// software cursor then stays hidden). Least version until the front-end
// cursors are built: the byte they will set.
#pragma once

#include <cstdint>

namespace velmora {

extern uint8_t FrontEndCursorSetActive;

}  // namespace velmora
