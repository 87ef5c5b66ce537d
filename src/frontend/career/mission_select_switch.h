// The mission-select switch of the command line: while set, the career
// pages let the player type the number of the mission to brief.
#pragma once

#include <cstdint>

namespace velmora {

// Set by start-up from the command line ("missionselect"), 0 otherwise.
extern uint8_t MissionSelectSwitch;

}  // namespace velmora
