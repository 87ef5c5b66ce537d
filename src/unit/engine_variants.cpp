// The built-in records of the engines, shield, thruster, repair aid and
// automatic fire, by variant.
#include "unit/engine_variants.h"

#include "platform/trig/fast_trig.h"

namespace velmora {

// part A, rate A, lower A, upper A, rest A, rate B, part B, end mode B,
// lower B, upper B, rest B.
const EngineRecord kEngineVariantTable[kEngineVariants] = {
    {1, 0.05f, 0.0f, 1000.0f, 0.0f, 0.1f, 2, 1, 0.0f, 1000.0f, 0.0f},
    {1, 0.1f, 0.0f, 1000.0f, 0.0f, 0.05f, 2, 3, 200.0f, 800.0f, 200.0f},
    {3, 0.08f, 0.0f, 1000.0f, 0.0f, 0.0f, -1, 0, 0.0f, 0.0f, 0.0f},
    {1, 0.05f, 0.0f, 1000.0f, 0.0f, 0.0f, 4, 0, 500.0f, 500.0f, 0.0f},
};

// part, on value, off value, hold ticks.
const ShieldRecord kShieldVariantTable[kShieldVariants] = {
    {1, 1000.0f, 0.0f, 10},
    {2, 1000.0f, 200.0f, 20},
    {3, 800.0f, 0.0f, 5},
};

// nozzle part, flame part, spare, flame lower, upper, rest, rate, angle
// offset, reverse flag, glow part, glow on, glow rest.
const ThrusterRecord kThrusterVariantTable[kThrusterVariants] = {
    {1, 4, 0, 0.0f, 1000.0f, 0.0f, 2.0f, kPi, 0, 0, 0.0f, 0.0f},
    {1, 3, 0, 1.0f, 1000.0f, 0.0f, 2.0f, 0.0f, 0, 4, 2.0f, 0.0f},
    {1, 2, 0, 0.0f, 1000.0f, 0.0f, 2.0f, 0.0f, 0, 4, 2.0f, 0.0f},
};

// part, lower, upper, rest, weight kind.
const RepairAidRecord kRepairAidVariantTable[kRepairAidVariants] = {
    {1, 0.0f, 1000.0f, 0.0f, 0},
    {1, 0.0f, 1000.0f, 0.0f, 1},
    {2, 0.0f, 1000.0f, 500.0f, 2},
};

// part, spare.
const AutoFireRecord kAutoFireVariantTable[kAutoFireVariants] = {
    {1, 0}, {2, 0}, {3, 0}, {1, 1}, {4, 0}, {5, 0}, {1, 0}, {2, 0}, {3, 0}, {6, 0}, {7, 0},
    {1, 0}, {2, 0}, {8, 0}, {9, 0}, {1, 0}, {3, 0}, {4, 0}, {5, 0}, {10, 0}, {1, 0},
};

}  // namespace velmora
