/*
 * Gives the mission-select byte its storage, switched off to begin with.
 */
#include "frontend/career/mission_select_switch.h"

namespace velmora {

uint8_t MissionSelectSwitch = 0;

}  // namespace velmora
