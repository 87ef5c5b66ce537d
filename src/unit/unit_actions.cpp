/*
 * Turns the small action and hook numbers of a unit type into calls, and slot routines into
 * save-game indexes and back. Lookups check the range and fall back to an entry that does nothing
 * or to null, so the dispatchers pass numbers on unchecked. A start works on the unit's current
 * slot, which is shared state on the unit, so the slot is selected before each start. Restoring
 * writes the slots directly and leaves the fortress links to the restore hook.
 */
#include "unit/unit_actions.h"

#include "fort/fort.h"
#include "game/unit_type.h"
#include "platform/base/byte_io.h"

namespace velmora {

namespace {

constexpr UnitAction kNoActionEntry{NoAction, nullptr};
// The command unit's values the fortress reads: its build radius and the
// second command value (the repair pool).
constexpr int kSecondCommandValue = 18;

// Sets both fields together, since a start finds its routine's place through actionSlot and its
// state through actionState; changing one alone would mix two slots.
void SetCurrentSlot(FortUnit* unit, int slot) {
    unit->actionSlot = slot;
    unit->actionState = unit->slotStates[slot];
}

void LinkAsCommandUnit(FortUnit* unit) {
    if (!unit || !unit->fort) return;
    Fort* fort = unit->fort;
    // The command unit stands at the core. A unit of a command type built
    // anywhere else does not take over from the fortress's command unit:
    // the fortress would lose its command level and the unit it paid for.
    if (fort->commandUnit && fort->commandUnit != unit && !unit->at.IsCore()) return;
    fort->commandUnit = unit;
    // The fortress gets pointers into the unit's own ramped values, so it sees them change without
    // a new link; they hold only while this unit exists.
    fort->buildRadiusSource = &unit->rampedValues[kRampCommandRange];
    fort->secondCommandValueSource = &unit->rampedValues[kSecondCommandValue];
}

}  // namespace

const UnitAction& FamilyAAction(int index) {
    return (index >= 1 && index <= kActionStartACount) ? ActionStartA[index - 1] : kNoActionEntry;
}

const UnitAction& FamilyBAction(int index) {
    return (index >= 1 && index <= kActionStartBCount) ? ActionStartB[index - 1] : kNoActionEntry;
}

UnitHookRoutine BuildHook(int index) {
    return (index >= 1 && index <= kUnitHookCount) ? UnitBuildHooks[index - 1] : nullptr;
}

UnitHookRoutine RestoreHook(int index) {
    return (index >= 1 && index <= kUnitHookCount) ? UnitRestoreHooks[index - 1] : nullptr;
}

UnitRemovalRoutine RemovalHook(int index) {
    return (index >= 1 && index <= kUnitHookCount) ? UnitRemovalHooks[index - 1] : nullptr;
}

void StartFamilyAAction(int action, FortUnit* unit, int variant, const float* params, int declareOnly) {
    if (!unit || action == 0) return;
    SetCurrentSlot(unit, kFamilyASlot);
    FamilyAAction(action).start(unit, variant, params, declareOnly);
}

void StartActionFamilyB(FortUnit* unit, int32_t argument) {
    if (!unit || !unit->type) return;
    const UnitType* type = unit->type;
    for (int n = 0; n < kFamilyBEntryCount; ++n) {
        const int action = type->familyB[n].action;
        if (action == 0) continue;
        // The entry's position is its slot: with actions in entries 0 and 3, slots 0 and 3 are
        // started and 1 and 2 keep what they had.
        SetCurrentSlot(unit, n);
        FamilyBAction(action).start(unit, type->familyB[n].variant, type->familyBParams[n], argument);
    }
}

void LinkCommandUnit(FortUnit* unit, int32_t argument) {
    LinkAsCommandUnit(unit);
    StartActionFamilyB(unit, argument);
}

void RelinkCommandUnit(FortUnit* unit, int32_t) { LinkAsCommandUnit(unit); }

void CallBuildHook(int hook, FortUnit* unit, int argument) {
    if (UnitHookRoutine routine = BuildHook(hook)) routine(unit, argument);
}

void CallRestoreHook(int hook, FortUnit* unit) {
    // The fixed 1 fills the signature; neither NoHook nor RelinkCommandUnit reads it.
    if (UnitHookRoutine routine = RestoreHook(hook)) routine(unit, 1);
}

void CallRemovalHook(int hook, FortUnit* unit) {
    if (UnitRemovalRoutine routine = RemovalHook(hook)) routine(unit);
}

int16_t ActionRegistryIndex(UnitUpdateRoutine routine) {
    if (!routine) return -1;
    // Runs to the null terminator without a bound, so the registry must keep that last entry.
    for (int i = 0; ActionUpdateRegistry[i]; ++i)
        if (ActionUpdateRegistry[i] == routine) return int16_t(i);
    return -1;
}

UnitUpdateRoutine ActionRegistryRoutine(int32_t index) {
    return (index >= 0 && index < kActionRegistrySize) ? ActionUpdateRegistry[index] : nullptr;
}

void RestoreActionSlots(FortUnit* unit, const int16_t routines[kUnitActionSlotCount],
                        const uint32_t states[kUnitActionSlotCount][kUnitSlotStateWords]) {
    if (!unit) return;
    for (int slot = 0; slot < kUnitActionSlotCount; ++slot) {
        // An index of -1 becomes a null routine, which overwrites whatever the slot held before.
        unit->actionUpdate[slot] = ActionRegistryRoutine(routines[slot]);
        for (int w = 0; w < kUnitSlotStateWords; ++w) unit->slotStates[slot][w] = states[slot][w];
    }
}

}  // namespace velmora
