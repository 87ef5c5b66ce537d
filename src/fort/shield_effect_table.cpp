/*
 * Maps a unit type to the row that tells whether a hit costs its shield energy.
 */
#include "fort/shield_effect_table.h"

#include "game/unit_type.h"

namespace velmora {

// Every row but row 4 spends the shield's energy.
const ShieldEffectRow ShieldEffectTable[kShieldEffectRowCount] = {
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
};

const ShieldEffectRow& ShieldEffectRowOf(const UnitType* type) {
    const int row = type ? int(type->areaFootprint) : 0;
    // A byte of 28 or more falls back to row 0, so row 27 is the last one reached directly.
    return ShieldEffectTable[row < kShieldEffectRowCount ? row : 0];
}

}  // namespace velmora
