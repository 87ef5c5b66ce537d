// The fortress alert raised by kind: the alert level (countdown timer 1)
// only ever goes up here.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;

// Alert kinds: 0 a unit hit, 1 contact, 2 hex damage, 3 death, 4 firing.
inline constexpr int kFortAlertKindCount = 5;
inline constexpr uint32_t kAlertLevelTable[kFortAlertKindCount] = {120, 120, 300, 2000, 150};

// alert = max(alert, table[kind]); a kind outside the table raises nothing.
void RaiseFortAlert(Fort* fort, int kind);

}  // namespace velmora
