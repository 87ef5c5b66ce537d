// How a shielding unit reacts to a hit, by its type's shield-effect row:
// a row with flag 1 turns the hit away without spending energy.
#pragma once

#include <cstdint>

namespace velmora {

struct UnitType;

struct ShieldEffectRow {
    int16_t value;  // not read by the game
    int16_t flag;   // 1: absorbs without losing energy
};

inline constexpr int kShieldEffectRowCount = 28;
extern const ShieldEffectRow ShieldEffectTable[kShieldEffectRowCount];

// The row of a unit type (its area-footprint byte); row 0 for no type or
// a byte outside the table.
const ShieldEffectRow& ShieldEffectRowOf(const UnitType* type);

}  // namespace velmora
