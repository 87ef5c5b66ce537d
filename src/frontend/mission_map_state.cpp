/*
 * One shared byte, zero at start, so the panel begins closed.
 */
#include "frontend/mission_map_state.h"

namespace velmora {

uint8_t MissionMapPanelOpen = 0;

}  // namespace velmora
