/*
 * Gives the weapon routines their common steps around a shot. A routine is armed into the unit's
 * current slot, asks for the latch before firing and settles it afterwards. The latch has two
 * levels: it sets at the shot threshold and, once set, holds through lower energy until
 * SettleFireLatch finds half an action's cost or less.
 */
#include "unit/weapon_action_support.h"

#include <cmath>

#include "fort/fort.h"
#include "game/player_view.h"
#include "platform/sound/game_sound.h"
#include "unit/family_a_helpers.h"
#include "unit/unit_update.h"

namespace velmora {

void ArmWeaponSlot(FortUnit* unit, UnitUpdateRoutine update) {
    // The slot index is not checked here; StartWeaponCycle calls WeaponSlotOk first.
    unit->actionUpdate[unit->actionSlot] = update;
    unit->actionFlags &= ~kActionIdle;
}

bool WeaponSlotOk(const FortUnit* unit) {
    return unit && unit->actionSlot >= 0 && unit->actionSlot < kUnitActionSlotCount;
}

float ActionCost(const FortUnit* unit) { return unit->rampedValues[kRampEnergyPerShot]; }

bool RaiseFireLatch(FortUnit* unit) {
    if (unit->fireLatch == 0 && unit->energyLevel >= unit->shotEnergyThreshold) unit->fireLatch = 1;
    return unit->fireLatch != 0;
}

void SettleFireLatch(FortUnit* unit) {
    const float cost = ActionCost(unit);
    if (unit->energyLevel > 0.5f * cost) return;
    // Remembered so that the warning sounds on the drop and not on later calls with the latch
    // already down.
    const bool dropped = unit->fireLatch != 0;
    unit->fireLatch = 0;
    if (dropped && 4.0f * cost > unit->energyCapacity && unit->fort && CurrentPlayerView &&
        CurrentPlayerView->followed == unit->fort)
        GameSound().PlaySoundClassDefault(kWeaponLowSound);
}

int StepPart(FortUnit* unit, int part, float lower, float upper, float rate, int endMode) {
    if (part < 0 || part >= kUnitPartValueCount) return 1;
    float value = unit->partValues[part];
    // Changes to the rate are lost on return; the weapon cycle, which keeps its rates between
    // ticks, calls StepTowardTarget directly.
    return StepTowardTarget(unit, &value, part, lower, upper, &rate, endMode);
}

void SetPartValue(FortUnit* unit, int part, float value) {
    if (part >= 0 && part < kUnitPartValueCount) unit->partValues[part] = value;
}

float PartValueOf(const FortUnit* unit, int part) {
    return part >= 0 && part < kUnitPartValueCount ? unit->partValues[part] : 0.0f;
}

void UnitWorldPlace(const FortUnit* unit, float out[3]) {
    out[0] = out[1] = out[2] = 0.0f;
    if (!unit->fort) return;
    FortUnitWorldPosition(unit, &out[0], &out[2]);
    out[1] = unit->fort->height;
}

void PointAtBearing(const float from[3], float angle, float distance, float y, float out[3]) {
    // Bearing 0 points along +z and a quarter turn along +x.
    out[0] = from[0] + distance * std::sin(angle);
    out[1] = y;
    out[2] = from[2] + distance * std::cos(angle);
}

}  // namespace velmora
