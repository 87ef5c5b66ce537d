/*
 * Sums up the units a fortress owns and turns the sums into ratios, mass values and a rating.
 * UpdateFortBalance clears fort->balance, refills it in one pass over the unit list and ends with
 * UpdateFortMass. UpdateFortMass reads the unit costs back from that record, so when called alone
 * it rates the fortress with the costs of the last full pass.
 */
#include "fort/fort_balance.h"

#include <algorithm>

#include "fort/fort.h"
#include "game/unit_type.h"
#include "unit/fort_unit.h"

namespace velmora {

namespace {

constexpr int kRoleShift = 3;
constexpr float kNoCommandClassFactor = 0.1f;
constexpr int kLowestCommandClass = 8;

int RoleOf(const UnitType* type) { return type->category >> kRoleShift; }

}  // namespace

float BalanceDivide(float a, float b) { return b != 0.0f ? a / b : a * kZeroDivisorFactor; }

void UpdateFortBalance(Fort* fort) {
    if (!fort) return;
    FortBalance& b = fort->balance;
    b = FortBalance{};
    float bestReach = 0.0f;
    bool bestSet = false;
    const PtrArray* units = fort->units;
    for (int i = 0; units && i < units->count; ++i) {
        const FortUnit* unit = static_cast<const FortUnit*>(units->data[i]);
        const UnitType* type = unit->type;
        // The list can hold units whose fort pointer names another fortress; they and units
        // without a type add nothing, not even to the count that meanRole1 divides by.
        if (unit->fort != fort || !type) continue;
        ++b.ownUnitCount;
        const int role = RoleOf(type);
        const float value = unit->rampedValues[kRampStrength];
        // Role 8 gets no sum, so roleSums[8] stays 0; such units count only in the best value and
        // reach below.
        if (role >= 1 && role <= 7) b.roleSums[role] += value;
        if (role == 1 || role == 8) {
            const float reach = std::max(value * type->reachFactorOuter, value * type->reachFactor);
            // The first match sets both values instead of competing with 0, so a result below 0 is
            // kept as it is.
            if (!bestSet) {
                b.bestUnitValue = value;
                bestReach = reach;
                bestSet = true;
            } else {
                b.bestUnitValue = std::max(b.bestUnitValue, value);
                bestReach = std::max(bestReach, reach);
            }
        }
        b.capacitySum += type->energyCapacity[0];
        b.chargeRateSum += type->chargeRate[0];
        b.generationSum += type->generation[0];
        for (int r = 0; r < 3; ++r) b.unitCost[r] += type->cost[r];
        b.hitPointSum += type->maxHitPoints;
    }
    b.meanRole1 = BalanceDivide(b.roleSums[1], float(b.ownUnitCount));
    b.role2Ratio = BalanceDivide(b.roleSums[2], b.generationSum);
    b.role3Ratio = BalanceDivide(b.roleSums[3], b.chargeRateSum);
    b.role4Ratio = BalanceDivide(b.roleSums[4], b.generationSum);
    b.role5Ratio = BalanceDivide(b.roleSums[5], b.hitPointSum);
    b.role6PerMass = BalanceDivide(b.roleSums[6], fort->mass);
    b.role7PerMass = BalanceDivide(b.roleSums[7], fort->mass);
    fort->tick.bestWeaponReach = bestReach;
    UpdateFortMass(fort);
}

void UpdateFortMass(Fort* fort) {
    if (!fort) return;
    fort->inverseMass = BalanceDivide(1.0f, fort->mass);
    // A mass of 70 gives 0.5; 20 or less gives 0, and 120 or more gives 1.
    fort->massFactor = std::max(std::min(fort->mass - 20.0f, 100.0f), 0.0f) * 0.01f;
    float classFactor = kNoCommandClassFactor;
    if (fort->commandUnit && fort->commandUnit->type && !fort->pendingRemoval)
        classFactor = float(fort->commandUnit->type->unitClass - kLowestCommandClass) * 0.25f;
    const FortBalance& b = fort->balance;
    const float crystal = b.unitCost[0] + fort->hexCost[0];
    const float ore = b.unitCost[1] + fort->hexCost[1];
    const float rock = b.unitCost[2] + fort->hexCost[2];
    // With class 12 (factor 1), tech level 4 and costs of 100 crystal, 100 ore and 20 rock, this
    // is (200 + 100 + 100) x 4 x 0.25 = 400.
    fort->rating = classFactor * (2.0f * crystal + ore + 5.0f * rock) * fort->techLevel * 0.25f;
}

}  // namespace velmora
