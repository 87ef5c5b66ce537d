#include "unit/unit_action_routines.h"

#include "platform/debug/call_trace.h"
#include "unit/fort_unit.h"
#include "unit/unit_update.h"

namespace velmora {

namespace {

// A family-A start: armed only when asked to act (the action-idle bit
// cleared with it); a declaration leaves the slot idle.
void ArmFamilyA(FortUnit* unit, UnitUpdateRoutine update, int32_t declareOnly) {
    if (declareOnly != 0) return;
    unit->actionUpdate[unit->actionSlot] = update;
    unit->actionFlags &= ~kActionIdle;
}

// A family-B start: its routine runs for the unit's whole life.
void ArmFamilyB(FortUnit* unit, UnitUpdateRoutine update) { unit->actionUpdate[unit->actionSlot] = update; }

bool SlotInRange(const FortUnit* unit) { return unit && unit->actionSlot >= 0 && unit->actionSlot < kUnitActionSlotCount; }

}  // namespace

void StartFortRepair(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) ArmFamilyA(unit, UpdateFortRepair, declareOnly);
}

void UpdateFortRepair(FortUnit* unit) { TraceCall("UpdateFortRepair", unit); }

void StartWeaponCycle(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) ArmFamilyA(unit, UpdateWeaponCycle, declareOnly);
}

void UpdateWeaponCycle(FortUnit* unit) { TraceCall("UpdateWeaponCycle", unit); }

void StartTether(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) ArmFamilyA(unit, UpdateTether, declareOnly);
}

void UpdateTether(FortUnit* unit) { TraceCall("UpdateTether", unit); }

void StartSweepBeam(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) ArmFamilyA(unit, UpdateSweepBeam, declareOnly);
}

void UpdateSweepBeam(FortUnit* unit) { TraceCall("UpdateSweepBeam", unit); }

void StartStopField(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) ArmFamilyA(unit, UpdateStopField, declareOnly);
}

void UpdateStopField(FortUnit* unit) { TraceCall("UpdateStopField", unit); }

void StartSpinGun(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) ArmFamilyA(unit, UpdateSpinGun, declareOnly);
}

void UpdateSpinGun(FortUnit* unit) { TraceCall("UpdateSpinGun", unit); }

void StartTurnEngineA(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) ArmFamilyA(unit, UpdateTurnEngine, declareOnly);
}

void UpdateTurnEngine(FortUnit* unit) { TraceCall("UpdateTurnEngine", unit); }

void StartTurnEngineB(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) ArmFamilyA(unit, UpdateTurnEngine, declareOnly);
}

void StartBrake(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) ArmFamilyA(unit, UpdateBrake, declareOnly);
}

void UpdateBrake(FortUnit* unit) { TraceCall("UpdateBrake", unit); }

void StartFortEffect(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) ArmFamilyA(unit, UpdateFortEffect, declareOnly);
}

void UpdateFortEffect(FortUnit* unit) { TraceCall("UpdateFortEffect", unit); }

void StartUnitSalvo(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) ArmFamilyA(unit, UpdateUnitSalvo, declareOnly);
}

void UpdateUnitSalvo(FortUnit* unit) { TraceCall("UpdateUnitSalvo", unit); }

void StartResourceDrain(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) ArmFamilyA(unit, UpdateResourceDrain, declareOnly);
}

void UpdateResourceDrain(FortUnit* unit) { TraceCall("UpdateResourceDrain", unit); }

void StartSwingShot(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) ArmFamilyA(unit, UpdateSwingShot, declareOnly);
}

void UpdateSwingShot(FortUnit* unit) { TraceCall("UpdateSwingShot", unit); }

void StartGrapple(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) ArmFamilyA(unit, UpdateGrapple, declareOnly);
}

void UpdateGrapple(FortUnit* unit) { TraceCall("UpdateGrapple", unit); }

void StartContinuousBeam(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) ArmFamilyA(unit, UpdateContinuousBeam, declareOnly);
}

void UpdateContinuousBeam(FortUnit* unit) { TraceCall("UpdateContinuousBeam", unit); }

void StartRotaryLauncher(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) ArmFamilyA(unit, UpdateRotaryLauncher, declareOnly);
}

void UpdateRotaryLauncher(FortUnit* unit) { TraceCall("UpdateRotaryLauncher", unit); }

void StartSingleShot(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) ArmFamilyA(unit, UpdateSingleShot, declareOnly);
}

void UpdateSingleShot(FortUnit* unit) { TraceCall("UpdateSingleShot", unit); }

void StartShieldEffect(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) ArmFamilyA(unit, UpdateShieldEffect, declareOnly);
}

void UpdateShieldEffect(FortUnit* unit) { TraceCall("UpdateShieldEffect", unit); }

void StartTubeSalvo(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) ArmFamilyA(unit, UpdateTubeSalvo, declareOnly);
}

void UpdateTubeSalvo(FortUnit* unit) { TraceCall("UpdateTubeSalvo", unit); }

void StartSignalStepper(FortUnit* unit, int32_t, const float*, int32_t) {
    if (SlotInRange(unit)) ArmFamilyB(unit, UpdateSignalStepper);
}

void UpdateSignalStepper(FortUnit* unit) { TraceCall("UpdateSignalStepper", unit); }

void StartSignalFollower(FortUnit* unit, int32_t, const float*, int32_t) {
    if (SlotInRange(unit)) ArmFamilyB(unit, UpdateSignalFollower);
}

void UpdateSignalFollower(FortUnit* unit) { TraceCall("UpdateSignalFollower", unit); }

void StartSignalTrigger(FortUnit* unit, int32_t, const float*, int32_t) {
    if (SlotInRange(unit)) ArmFamilyB(unit, UpdateSignalTrigger);
}

void UpdateSignalTrigger(FortUnit* unit) { TraceCall("UpdateSignalTrigger", unit); }

void StartPartLink(FortUnit* unit, int32_t, const float*, int32_t) {
    if (SlotInRange(unit)) ArmFamilyB(unit, UpdatePartLink);
}

void UpdatePartLink(FortUnit* unit) { TraceCall("UpdatePartLink", unit); }

void StartAutoFire(FortUnit* unit, int32_t, const float*, int32_t) {
    if (SlotInRange(unit)) ArmFamilyB(unit, UpdateAutoFire);
}

void UpdateAutoFire(FortUnit* unit) { TraceCall("UpdateAutoFire", unit); }

void StartShield(FortUnit* unit, int32_t, const float*, int32_t) {
    if (SlotInRange(unit)) ArmFamilyB(unit, UpdateShield);
}

void UpdateShield(FortUnit* unit) { TraceCall("UpdateShield", unit); }

void StartThruster(FortUnit* unit, int32_t, const float*, int32_t) {
    if (SlotInRange(unit)) ArmFamilyB(unit, UpdateThruster);
}

void UpdateThruster(FortUnit* unit) { TraceCall("UpdateThruster", unit); }

void StartDriveEngine(FortUnit* unit, int32_t, const float*, int32_t) {
    if (SlotInRange(unit)) ArmFamilyB(unit, UpdateDriveEngine);
}

void UpdateDriveEngine(FortUnit* unit) { TraceCall("UpdateDriveEngine", unit); }

void StartRepairAid(FortUnit* unit, int32_t, const float*, int32_t) {
    if (SlotInRange(unit)) ArmFamilyB(unit, UpdateRepairAid);
}

void UpdateRepairAid(FortUnit* unit) { TraceCall("UpdateRepairAid", unit); }

void StartProximityTrigger(FortUnit* unit, int32_t, const float*, int32_t) {
    if (SlotInRange(unit)) ArmFamilyB(unit, UpdateProximityTrigger);
}

void UpdateProximityTrigger(FortUnit* unit) { TraceCall("UpdateProximityTrigger", unit); }

void StartConditionTrigger(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit) && declareOnly == 0) ArmFamilyB(unit, UpdateConditionTrigger);
}

void UpdateConditionTrigger(FortUnit* unit) { TraceCall("UpdateConditionTrigger", unit); }

void StartBoostEngine(FortUnit* unit, int32_t, const float*, int32_t) {
    if (SlotInRange(unit)) ArmFamilyB(unit, UpdateBoostEngine);
}

void UpdateBoostEngine(FortUnit* unit) { TraceCall("UpdateBoostEngine", unit); }

void StartPartReset(FortUnit* unit, int32_t, const float*, int32_t) {
    if (SlotInRange(unit)) ArmFamilyB(unit, UpdatePartReset);
}

void UpdatePartReset(FortUnit* unit) { TraceCall("UpdatePartReset", unit); }

void StartGroundDrill(FortUnit* unit, int32_t, const float*, int32_t) {
    if (SlotInRange(unit)) ArmFamilyB(unit, UpdateGroundDrill);
}

void UpdateGroundDrill(FortUnit* unit) { TraceCall("UpdateGroundDrill", unit); }

void StartAlwaysCharged(FortUnit* unit, int32_t, const float*, int32_t) {
    if (SlotInRange(unit)) ArmFamilyB(unit, UpdateAlwaysCharged);
}

void UpdateAlwaysCharged(FortUnit* unit) { TraceCall("UpdateAlwaysCharged", unit); }

void StartInterceptTrigger(FortUnit* unit, int32_t, const float*, int32_t) {
    if (SlotInRange(unit)) ArmFamilyB(unit, UpdateInterceptTrigger);
}

void UpdateInterceptTrigger(FortUnit* unit) { TraceCall("UpdateInterceptTrigger", unit); }

void StartPartRamp(FortUnit* unit, int32_t, const float*, int32_t) {
    if (SlotInRange(unit)) ArmFamilyB(unit, UpdatePartRamp);
}

void UpdatePartRamp(FortUnit* unit) { TraceCall("UpdatePartRamp", unit); }

}  // namespace velmora
