#include "unit/unit_hooks.h"

#include "fort/fort.h"
#include "platform/debug/call_trace.h"
#include "unit/fort_unit.h"

namespace velmora {

namespace {
constexpr int kCommandUnitHook = 1;
}  // namespace

void CallBuildHook(int hook, FortUnit* unit, int) {
    TraceCall("CallBuildHook", unit);
    if (hook == kCommandUnitHook && unit && unit->fort) unit->fort->commandUnit = unit;
}

void CallRestoreHook(int hook, FortUnit* unit) {
    if (hook == kCommandUnitHook && unit && unit->fort) unit->fort->commandUnit = unit;
}

void StartFamilyAAction(int, FortUnit* unit, int, const float*, int) { TraceCall("StartFamilyAAction", unit); }

void CallRemovalHook(int hook, FortUnit* unit) {
    if (hook == kCommandUnitHook) ClearCommandUnit(unit);
}

void ClearCommandUnit(FortUnit* unit) {
    if (unit && unit->fort && unit->fort->commandUnit == unit) unit->fort->commandUnit = nullptr;
}

}  // namespace velmora
