// The least versions of the action routines not built yet (see the header).
#include "unit/unit_action_routines.h"

#include "platform/debug/call_trace.h"
#include "unit/fort_unit.h"
#include "unit/unit_update.h"

namespace velmora {

namespace {

// A family-A start: armed only when asked to act (the action-idle bit
// cleared with it); a declaration leaves the slot idle.
void InstallFamilyA(FortUnit* unit, UnitUpdateRoutine update, int32_t declareOnly) {
    // Leaves before either write, so a declaration keeps whatever routine the slot already held
    // and the idle bit as it was.
    if (declareOnly != 0) return;
    // The slot comes from actionSlot, not from a parameter, so the caller sets it first;
    // StartFamilyAAction makes it 7, and the routine lands in actionUpdate[7].
    unit->actionUpdate[unit->actionSlot] = update;
    // The mask drops this one bit and keeps the other action flags.
    unit->actionFlags &= ~kActionIdle;
}

// InstallFamilyA indexes actionUpdate unchecked, so each start tests here first; a null unit, slot
// -1 or slot kUnitActionSlotCount makes the start do nothing.
bool SlotInRange(const FortUnit* unit) { return unit && unit->actionSlot >= 0 && unit->actionSlot < kUnitActionSlotCount; }

}  // namespace

// Variant and params stay unnamed because this start does not use them; the slot and declareOnly
// alone decide the outcome.
void StartWeaponCycle(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) InstallFamilyA(unit, UpdateWeaponCycle, declareOnly);
}

void UpdateWeaponCycle(FortUnit* unit) { TraceCall("UpdateWeaponCycle", unit); }

void StartSweepBeam(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) InstallFamilyA(unit, UpdateSweepBeam, declareOnly);
}

void UpdateSweepBeam(FortUnit* unit) { TraceCall("UpdateSweepBeam", unit); }

void StartSpinGun(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) InstallFamilyA(unit, UpdateSpinGun, declareOnly);
}

void UpdateSpinGun(FortUnit* unit) { TraceCall("UpdateSpinGun", unit); }

void StartSwingShot(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) InstallFamilyA(unit, UpdateSwingShot, declareOnly);
}

void UpdateSwingShot(FortUnit* unit) { TraceCall("UpdateSwingShot", unit); }

void StartContinuousBeam(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) InstallFamilyA(unit, UpdateContinuousBeam, declareOnly);
}

void UpdateContinuousBeam(FortUnit* unit) { TraceCall("UpdateContinuousBeam", unit); }

void StartRotaryLauncher(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) InstallFamilyA(unit, UpdateRotaryLauncher, declareOnly);
}

void UpdateRotaryLauncher(FortUnit* unit) { TraceCall("UpdateRotaryLauncher", unit); }

void StartSingleShot(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) InstallFamilyA(unit, UpdateSingleShot, declareOnly);
}

void UpdateSingleShot(FortUnit* unit) { TraceCall("UpdateSingleShot", unit); }

// With declareOnly 0 on slot 7 this installs UpdateTubeSalvo, which ActionRegistryIndex turns into
// 96.
void StartTubeSalvo(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) InstallFamilyA(unit, UpdateTubeSalvo, declareOnly);
}

void UpdateTubeSalvo(FortUnit* unit) { TraceCall("UpdateTubeSalvo", unit); }

}  // namespace velmora
