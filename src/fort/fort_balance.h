// Balance, mass and rating of a fortress: sums over its own units by role
// (the category byte's bits 3-7), their costs and hit points, the best
// weapon reach the scans read, the mass values the flight reads, and a
// rating. Recomputed whenever units or hexes change. A division by 0 is
// a multiplication by 999.99994 instead.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;

inline constexpr int kFortRoleCount = 9;  // roles 1..8 (0 unused)
inline constexpr float kZeroDivisorFactor = 999.99994f;

struct FortBalance {
    float roleSums[kFortRoleCount] = {};  // unit value (strength) summed by role
    float meanRole1 = 0.0f;               // role 1 sum / own unit count
    float role2Ratio = 0.0f;              // role 2 sum / generation sum
    float role3Ratio = 0.0f;              // role 3 sum / charge-rate sum
    float role4Ratio = 0.0f;              // role 4 sum / generation sum
    float role5Ratio = 0.0f;              // role 5 sum / hit-point sum
    float role6PerMass = 0.0f;
    float role7PerMass = 0.0f;
    // The three summed type values: energy capacity, charge rate and
    // generation (healthy values).
    float capacitySum = 0.0f;
    float chargeRateSum = 0.0f;
    float generationSum = 0.0f;
    float unitCost[3] = {};               // crystal, ore, rock of the own units
    float hitPointSum = 0.0f;             // the types' maximum hit points
    int32_t ownUnitCount = 0;
    float bestUnitValue = 0.0f;           // largest unit value of role 1 or 8
};

// a / b, or a x 999.99994 when b is 0.
float BalanceDivide(float a, float b);
// Recomputes all sums, then UpdateFortMass.
void UpdateFortBalance(Fort* fort);
// Inverse mass, mass factor (clamp(mass - 20, 0, 100) x 0.01) and rating.
void UpdateFortMass(Fort* fort);

}  // namespace velmora
