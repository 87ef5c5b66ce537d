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
    if (declareOnly != 0) return;
    unit->actionUpdate[unit->actionSlot] = update;
    unit->actionFlags &= ~kActionIdle;
}

// A family-B start: its routine runs for the unit's whole life.
void InstallFamilyB(FortUnit* unit, UnitUpdateRoutine update) { unit->actionUpdate[unit->actionSlot] = update; }

bool SlotInRange(const FortUnit* unit) { return unit && unit->actionSlot >= 0 && unit->actionSlot < kUnitActionSlotCount; }

}  // namespace

void StartTether(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) InstallFamilyA(unit, UpdateTether, declareOnly);
}

void UpdateTether(FortUnit* unit) { TraceCall("UpdateTether", unit); }

void StartUnitSalvo(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) InstallFamilyA(unit, UpdateUnitSalvo, declareOnly);
}

void UpdateUnitSalvo(FortUnit* unit) { TraceCall("UpdateUnitSalvo", unit); }

void StartGrapple(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (SlotInRange(unit)) InstallFamilyA(unit, UpdateGrapple, declareOnly);
}

void UpdateGrapple(FortUnit* unit) { TraceCall("UpdateGrapple", unit); }

void StartGroundDrill(FortUnit* unit, int32_t, const float*, int32_t) {
    if (SlotInRange(unit)) InstallFamilyB(unit, UpdateGroundDrill);
}

void UpdateGroundDrill(FortUnit* unit) { TraceCall("UpdateGroundDrill", unit); }

}  // namespace velmora
