// The mission-select switch of the command line: while set, the career
// pages let the player type the number of the mission to brief.
#pragma once

#include <cstdint>

namespace velmora {

// Least version until the start-up's switch table sets it: a plain byte,
// 0 unless a caller sets it.
extern uint8_t MissionSelectSwitch;

}  // namespace velmora
