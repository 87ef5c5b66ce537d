#include "script/script_variables.h"

#include "fort/fort.h"
#include "frontend/front_end_state.h"
#include "game/player_view.h"
#include "script/property_rows.h"
#include "script/script_vm.h"

namespace velmora {

float FortSpawnValue = 0.0f;
uint8_t ScriptMessageMask = 0;

namespace {

// The shared default of every read without a target or row.
constexpr float kDefaultValue = 0.0f;

}  // namespace

float GetScriptVariable(ScriptVM* vm, uint16_t id) {
    if (!vm) return kDefaultValue;
    if (id < kFortVariableFirst) return id < vm->variableCount ? vm->variables[id] : kDefaultValue;
    if (id < kObjectVariableFirst) {
        if (!vm->currentFort) return kDefaultValue;
        const FortPropertyRow& row = FortPropertyRowOf(id);
        return row.get ? row.get(*vm, *vm->currentFort) : kDefaultValue;
    }
    if (id < kUnitVariableFirst) {
        if (!vm->currentObject) return kDefaultValue;
        const ObjectPropertyRow& row = ObjectPropertyRowOf(id);
        return row.get ? row.get(*vm, *vm->currentObject) : kDefaultValue;
    }
    if (id < kViewVariableFirst) {
        if (!vm->currentUnit) return kDefaultValue;
        const UnitPropertyRow& row = UnitPropertyRowOf(id);
        return row.get ? row.get(*vm, *vm->currentUnit) : kDefaultValue;
    }
    if (id < kGlobalVariableFirst) {
        if (!CurrentPlayerView) return kDefaultValue;
        const ViewPropertyRow& row = ViewPropertyRowOf(id);
        return row.get ? row.get(*vm, *CurrentPlayerView) : kDefaultValue;
    }
    if (id < kStatisticsVariableFirst) {
        const MachinePropertyRow& row = GlobalPropertyRowOf(id);
        return row.get ? row.get(*vm) : kDefaultValue;
    }
    if (id < kVariableIdEnd) {
        if (!Score) return kDefaultValue;
        const MachinePropertyRow& row = StatisticsPropertyRowOf(id);
        return row.get ? row.get(*vm) : kDefaultValue;
    }
    return kDefaultValue;
}

void SetScriptVariable(ScriptVM* vm, uint16_t id, float value) {
    if (!vm) return;
    if (id < kFortVariableFirst) {
        if (id < vm->variableCount) vm->variables[id] = value;
        return;
    }
    if (id < kObjectVariableFirst) {
        // A remote fortress's properties are never written by a script.
        Fort* fort = vm->currentFort;
        if (!fort || !fort->authoritative) return;
        const FortPropertyRow& row = FortPropertyRowOf(id);
        if (row.set) row.set(*vm, *fort, value);
        return;
    }
    if (id < kUnitVariableFirst) {
        const ObjectPropertyRow& row = ObjectPropertyRowOf(id);
        if (vm->currentObject && row.set) row.set(*vm, *vm->currentObject, value);
        return;
    }
    if (id < kViewVariableFirst) {
        const UnitPropertyRow& row = UnitPropertyRowOf(id);
        if (vm->currentUnit && row.set) row.set(*vm, *vm->currentUnit, value);
        return;
    }
    if (id < kGlobalVariableFirst) {
        const ViewPropertyRow& row = ViewPropertyRowOf(id);
        if (CurrentPlayerView && row.set) row.set(*vm, *CurrentPlayerView, value);
        return;
    }
    if (id < kStatisticsVariableFirst) {
        const MachinePropertyRow& row = GlobalPropertyRowOf(id);
        if (row.set) row.set(*vm, value);
        return;
    }
    if (id < kVariableIdEnd) {
        if (!Score) return;
        const MachinePropertyRow& row = StatisticsPropertyRowOf(id);
        if (row.set) row.set(*vm, value);
    }
}

}  // namespace velmora
