/*
 * Turns the damage, reach, energy and strength values the game plays by into the whole numbers of
 * a unit row's stat block. DemoFiguresOf fills in what the row's role uses and leaves the rest at
 * 0. SetDemoUnitFigures asks it for each row in turn and writes the answer through the
 * GameDataWriter. Nothing is kept between rows.
 */
#include "demo_unit_figures.h"

#include <cmath>

#include "demo_arms.h"
#include "demo_fort_tuning.h"
#include "demo_gathering.h"
#include "support/gamedata_writer.h"
#include "unit/weapon_turret.h"

namespace velmora::demo {

namespace {

// A weapon that turns all the way round.
constexpr int32_t kFullCircle = 360;

// The cast cuts the fraction off: a rate of 0.25 shows as 2, and one under 0.1 comes out as 0 and
// so is not shown at all.
int32_t Shown(float rate) { return int32_t(rate * kDemoShownEnergyRate); }

}  // namespace

DemoUnitFigures DemoFiguresOf(int row) {
    DemoUnitFigures f;
    switch (DemoUnitRole(row)) {
        case DemoRole::kCannon: {
            // The turret's reach: its firing range over four times its
            // reach factor, up to its strength times that factor, both
            // twice as far against a fortress at the flying height when
            // the turret takes that height for a low one.
            const float low = kDemoFlightHeight <= kLowTargetHeight ? 2.0f : 1.0f;
            const float nearest = low * kDemoGunFiringRange / (4.0f * kDemoGunReachFactor);
            f.attackDamage = int32_t(kDemoShellDamage);
            // Rounded up here but cut down for the farthest, so the range shown stays inside the
            // real one at both ends: 12.3 to 80.9 becomes 13 to 80.
            f.rangeNearest = int32_t(std::ceil(nearest));
            f.rangeFarthest = int32_t(low * kDemoGunStrength * kDemoGunReachFactor);
            f.attackAngle = kFullCircle;
            f.actionDelay = int32_t(kDemoGunReloadTicks);
            // A shot spends all the energy the gun holds.
            f.actionEnergy = int32_t(kDemoGunEnergyCapacity);
            f.energyCapacity = int32_t(kDemoGunEnergyCapacity);
            f.energyDemand = Shown(kDemoGunChargeRate);
            break;
        }
        case DemoRole::kMissileBattery:
            // The damage is cut to a whole number before the volley multiplies it: 12.5 over five
            // missiles would show 60, not 62.
            f.attackDamage = int32_t(kDemoMissileDamage) * kDemoMissileVolley;
            f.rangeNearest = 1;
            f.rangeFarthest = int32_t(kDemoMissileReach);
            f.attackAngle = kFullCircle;
            f.actionDelay = int32_t(kDemoMissileChargeTicks);
            f.actionEnergy = int32_t(kDemoMissileEnergyCapacity);
            f.energyCapacity = int32_t(kDemoMissileEnergyCapacity);
            f.energyThreshold = int32_t(kDemoMissileEnergyCapacity);
            f.energyDemand = Shown(kDemoMissileEnergyCapacity / kDemoMissileChargeTicks);
            break;
        case DemoRole::kGenerator: f.energySupply = Shown(kDemoGeneratorOutput); break;
        case DemoRole::kDriveEngine:
        case DemoRole::kRepairAid: {
            // Both roles draw energy alike; the reference only picks which strength the shared
            // value lands in.
            int32_t& strength = DemoUnitRole(row) == DemoRole::kDriveEngine ? f.thrustStrength : f.repairStrength;
            strength = int32_t(kDemoPoweredStrength);
            f.energyCapacity = int32_t(kDemoPoweredEnergyCapacity);
            f.energyDemand = Shown(kDemoPoweredChargeRate);
            break;
        }
        case DemoRole::kDrill:
            f.energyCapacity = int32_t(kDemoDrillEnergyCapacity);
            f.energyDemand = Shown(kDemoDrillChargeRate);
            break;
        case DemoRole::kArmour:
        case DemoRole::kCommandTower: break;
    }
    return f;
}

void SetDemoUnitFigures(test::GameDataWriter& data) {
    namespace g = test::gamedata;
    for (int row = 0; row < data.unitCount; ++row) {
        const DemoUnitFigures f = DemoFiguresOf(row);
        const int32_t words[14] = {f.attackDamage,  f.shieldStrength, f.repairStrength, f.thrustStrength,
                                   f.rotationStrength, f.actionEnergy, f.energyDemand,  f.energySupply,
                                   f.energyCapacity, f.energyThreshold, f.actionDelay,  f.rangeNearest,
                                   f.rangeFarthest,  f.attackAngle};
        // Words go by position, four bytes each, so the array must keep the record's order:
        // attackAngle, the last, lands 52 bytes into the block. Zeros are written too.
        for (size_t w = 0; w < 14; ++w) data.SetUnitU32(row, g::kUnitStatBlock + 4 * w, uint32_t(words[w]));
    }
}

}  // namespace velmora::demo
