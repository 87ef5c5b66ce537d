// Damage to one hex that spreads what it does not use. Least version until
// hex damage is built: the damage comes off the cell's hit points and the
// rest is returned; a hex brought to 0 is cratered.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;

// Damage to cell (x, y) of kind 1..4 by side `attacker`; returns the damage
// left over.
int32_t ApplyHexDamageSpread(Fort* fort, int32_t x, int32_t y, int32_t damage, int kind, uint8_t attacker);

}  // namespace velmora
