// The death sequence of a fortress: when its command unit is destroyed it
// spins out of control for a while (phase 0), then a blast grows from its
// core over a time and radius set by the command unit's class, destroying
// the units it reaches and throwing effects and debris (phase 1), after
// which the fortress leaves play. The blast object launched at its start is
// released on the first step while more than 10 ticks remain; one still
// held later shrinks with the count (draw scale countdown / 64). Its
// reference is dropped when the object goes and never used after. (The self-destruct countdown:
// fort_alerts.h.)
#pragma once

#include <cstdint>

#include "fort/fort_alerts.h"

namespace velmora {

struct Fort;

// By command-unit class offset 0..4.
inline constexpr int32_t kBlastDuration[5] = {32, 48, 64, 80, 96};
inline constexpr float kBlastRadius[5] = {15.0f, 20.0f, 30.0f, 40.0f, 50.0f};
inline constexpr int kBlastProjType = 74;
inline constexpr int kBlastEffect = 79;

// Notes the attacker, raises the alert to kind 3, sets the dying flag and
// starts phase 0.
void BeginFortDeath(Fort* fort, uint8_t attacker);
// Each tick while the fortress is dying.
void RunFortDeath(Fort* fort);

}  // namespace velmora
