// Whether the mission-map panel is open over the game (the in-game
// interface redraws itself when it closes). Least version until the
// mission map is built: the byte its screen will set.
#pragma once

#include <cstdint>

namespace velmora {

extern uint8_t MissionMapPanelOpen;

}  // namespace velmora
