// The unit action tables: the start/update pairs chosen by small numbers
// in a unit type (family A in slot 7, family B in slots 0..5), the build,
// restore and removal hooks, and the registry through which a save game
// stores a slot's update routine by index.
//
// Calling contract: before any start or update the caller sets
// actionSlot to the slot and actionState to that slot's block. A start
// gets (variant, four params, declareOnly); with declareOnly 0 a family-A
// start arms the slot (installs its update routine) and clears the
// action-idle bit. An update ends its action by clearing its own slot.
#pragma once

#include <cstdint>

#include "unit/fort_unit.h"

namespace velmora {


using ActionStartRoutine = void (*)(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
using UnitHookRoutine = void (*)(FortUnit* unit, int32_t argument);
using UnitRemovalRoutine = void (*)(FortUnit* unit);

struct UnitAction {
    ActionStartRoutine start;
    UnitUpdateRoutine update;  // what the start installs (null for NoAction)
};

inline constexpr int kActionStartACount = 52;
inline constexpr int kActionStartBCount = 78;
inline constexpr int kUnitHookCount = 6;
inline constexpr int kActionRegistrySize = 130;  // followed by a null terminator
inline constexpr int kFamilyASlot = 7;
inline constexpr int kFamilyBEntryCount = 6;

// Indexed by the 1-based action index minus 1.
extern const UnitAction ActionStartA[kActionStartACount];
extern const UnitAction ActionStartB[kActionStartBCount];
// Indexed by the 1-based hook index minus 1.
extern const UnitHookRoutine UnitBuildHooks[kUnitHookCount];
extern const UnitHookRoutine UnitRestoreHooks[kUnitHookCount];
extern const UnitRemovalRoutine UnitRemovalHooks[kUnitHookCount];
extern const UnitUpdateRoutine ActionUpdateRegistry[kActionRegistrySize + 1];

// Does nothing and arms nothing (the table entries without an action).
void NoAction(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly);
// The update routine that does nothing (registry filler).
void NoOp(FortUnit* unit);
// The empty hook.
void NoHook(FortUnit* unit, int32_t argument);

// The table entries by 1-based index; an index outside the table (or 0)
// gives NoAction / no hook (null).
const UnitAction& FamilyAAction(int index);
const UnitAction& FamilyBAction(int index);
UnitHookRoutine BuildHook(int index);
UnitHookRoutine RestoreHook(int index);
UnitRemovalRoutine RemovalHook(int index);

// Runs the family-A start of the action index on slot 7 (actionSlot and
// actionState set to slot 7); a zero index starts nothing.
void StartFamilyAAction(int action, FortUnit* unit, int variant, const float* params, int declareOnly);
// Build hook 1: every family-B entry of the type with a non-zero index is
// started on its slot 0..5; actionSlot is left at the last slot started.
void StartActionFamilyB(FortUnit* unit, int32_t argument);
// Build hook 2: the unit becomes its fortress's command unit (its build
// radius the fortress's), then the family-B starts run.
void LinkCommandUnit(FortUnit* unit, int32_t argument);
// Restore hook 2: the same links, nothing started.
void RelinkCommandUnit(FortUnit* unit, int32_t argument);

// Hook dispatch by the type's 1-based index (0 or out of range: none).
void CallBuildHook(int hook, FortUnit* unit, int argument);
void CallRestoreHook(int hook, FortUnit* unit);
void CallRemovalHook(int hook, FortUnit* unit);

// The first registry index holding the routine; -1 for null or a routine
// not in the registry.
int16_t ActionRegistryIndex(UnitUpdateRoutine routine);
// The registry entry, or null (idle) for -1 and any index outside 0..129.
UnitUpdateRoutine ActionRegistryRoutine(int32_t index);

// Brings the eight slots back from a save: each slot's routine from its
// registry index (-1 or an index outside the registry: idle) and the state
// blocks word for word. No start routine runs.
void RestoreActionSlots(FortUnit* unit, const int16_t routines[kUnitActionSlotCount],
                        const uint32_t states[kUnitActionSlotCount][kUnitSlotStateWords]);

}  // namespace velmora
