#include "unit/unit_hooks.h"

#include "fort/fort.h"
#include "platform/debug/call_trace.h"
#include "unit/fort_unit.h"

namespace velmora {

namespace {

constexpr int kCommandUnitHook = 1;
// The ramped value driven by the type's command range pair (+304).
constexpr int kCommandBuildRadiusValue = 17;

// The fortress's command unit from now on; its build radius (the ramped
// value of the type's command range pair) becomes the fortress's.
void LinkCommandUnit(FortUnit* unit) {
    if (!unit || !unit->fort) return;
    unit->fort->commandUnit = unit;
    unit->fort->buildRadiusSource = &unit->rampedValues[kCommandBuildRadiusValue];
}

}  // namespace

void CallBuildHook(int hook, FortUnit* unit, int) {
    TraceCall("CallBuildHook", unit);
    if (hook == kCommandUnitHook) LinkCommandUnit(unit);
}

void CallRestoreHook(int hook, FortUnit* unit) {
    if (hook == kCommandUnitHook) LinkCommandUnit(unit);
}

int FamilyAActionStarts = 0;

void StartFamilyAAction(int, FortUnit* unit, int, const float*, int) {
    TraceCall("StartFamilyAAction", unit);
    ++FamilyAActionStarts;
}

void CallRemovalHook(int hook, FortUnit* unit) {
    if (hook == kCommandUnitHook) ClearCommandUnit(unit);
}

void ClearCommandUnit(FortUnit* unit) {
    if (!unit || !unit->fort || unit->fort->commandUnit != unit) return;
    unit->fort->commandUnit = nullptr;
    unit->fort->buildRadiusSource = &unit->fort->defaultBuildRadius;
}

}  // namespace velmora
