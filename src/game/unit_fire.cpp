/*
 * Checks whether one unit can fire and, when it can, starts its type's action routine and takes
 * the shot's charge. All tests come before the first write, so a refused shot leaves the unit
 * untouched.
 */
#include "game/unit_fire.h"

#include "game/unit_type.h"
#include "platform/base/trunc_to_int.h"
#include "unit/fort_unit.h"
#include "unit/unit_actions.h"

namespace velmora {

namespace {
constexpr uint32_t kFireOnCommand = 0x400000 | 0x800000;
constexpr int kShotSlot = 7;
}  // namespace

int FireUnitIfReady(FortUnit& u) {
    const UnitType* type = u.type;
    if (!type || !(u.stateFlags & kUnitStateBuilt) || (type->weaponFlags & kFireOnCommand) != kFireOnCommand) return 0;
    if (type->energyPerShot[0] > 0.0f) {
        if (u.energyLevel < u.shotEnergyThreshold) return 0;
    } else if (u.energyLevel < u.energyCapacity) {
        return 0;
    }
    if (u.weaponCharge < u.chargePerShot) return 0;
    if (type->familyAAction != 0) {
        u.actionSlot = kShotSlot;
        u.actionState = u.slotStates[kShotSlot];
        StartFamilyAAction(type->familyAAction, &u, type->familyAVariant, type->familyAParams, 0);
    }
    u.weaponCharge -= u.chargePerShot;
    // Drops the whole part: 3.5 at 1 per shot becomes 2.5, then 0.5.
    u.weaponCharge -= float(TruncToInt(u.weaponCharge));
    return 1;
}

}  // namespace velmora
