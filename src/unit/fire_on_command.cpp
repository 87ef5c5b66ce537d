/*
 * Grades a unit's readiness from its type, state, energy and charge, and starts its shot only when
 * all of them pass. Firing asks for readiness first, then selects the action slot, runs the start
 * routine and settles the charge. Whether the shot still runs is read from that slot's update
 * pointer.
 */
#include "unit/fire_on_command.h"

#include <cmath>

#include "fort/fort.h"
#include "game/unit_type.h"
#include "unit/fort_unit.h"
#include "unit/unit_actions.h"
#include "unit/unit_groups.h"
#include "unit/unit_update.h"

namespace velmora {

static_assert(kFireOnCommandSlot == kFamilyASlot, "the shot runs in the slot of the family-A routines");

namespace {

// Whether energy comes to the unit: its energy group generates some, as
// the last distribution summed it, or its fortress fills every store at
// once.
bool Supplied(const FortUnit& unit) {
    if (unit.fort && (unit.fort->damageFlags & kFortFlagInstantEnergy)) return true;
    return GetUnitSupply(unit).supply > 0.0f;
}

}  // namespace

bool TypeFiresOnCommand(const UnitType& type) {
    return (type.weaponFlags & kFireOnCommandFlags) == kFireOnCommandFlags && type.familyAAction != 0;
}

float FireOnCommandThreshold(const FortUnit& unit) {
    return unit.type && unit.type->energyPerShot[0] > 0.0f ? unit.shotEnergyThreshold : unit.energyCapacity;
}

FireReadiness FireOnCommandReadiness(const FortUnit& unit) {
    // Comes first so that kReady implies a type, which FireUnitIfReady relies on when it
    // dereferences unit.type.
    if (!unit.type || !TypeFiresOnCommand(*unit.type)) return FireReadiness::kNoCommandWeapon;
    if (!(unit.stateFlags & kUnitStateBuilt)) return FireReadiness::kSwitchedOff;
    if (unit.energyLevel < FireOnCommandThreshold(unit))
        return Supplied(unit) ? FireReadiness::kCharging : FireReadiness::kUnsupplied;
    if (unit.weaponCharge < unit.chargePerShot) return FireReadiness::kCharging;
    return FireReadiness::kReady;
}

int FireUnitIfReady(FortUnit& unit) {
    if (!ReadyToFireOnCommand(unit)) return 0;
    const UnitType& type = *unit.type;
    // Set before the start routine runs, so that it finds the unit on the shot slot.
    unit.actionSlot = kFireOnCommandSlot;
    unit.actionState = unit.slotStates[kFireOnCommandSlot];
    StartFamilyAAction(type.familyAAction, &unit, type.familyAVariant, type.familyAParams, 0);
    // Whole shots beyond the one fired are dropped: charge 2.75 at 1 per shot leaves 1.75, kept as
    // 0.75.
    const float rest = unit.weaponCharge - unit.chargePerShot;
    unit.weaponCharge = rest - std::trunc(rest);
    return 1;
}

bool FireOnCommandRunning(const FortUnit& unit) { return unit.actionUpdate[kFireOnCommandSlot] != nullptr; }

}  // namespace velmora
