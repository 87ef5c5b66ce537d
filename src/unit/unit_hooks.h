// The unit routines chosen by small numbers in a unit type: the build and
// restore hooks, the family-A start routine and the removal hooks.
//
// Least versions until the action tables are built: build and restore
// hook 1 link a command unit to its fortress and make its build radius the
// fortress's; removal hook 1 undoes both (ClearCommandUnit); the others do
// nothing.
#pragma once

namespace velmora {

struct FortUnit;

void CallBuildHook(int hook, FortUnit* unit, int argument);
void CallRestoreHook(int hook, FortUnit* unit);
void StartFamilyAAction(int action, FortUnit* unit, int variant, const float* parameters, int resume);
// Family-A starts since the program started (the least start routine only
// counts them).
extern int FamilyAActionStarts;
void CallRemovalHook(int hook, FortUnit* unit);

// Removal hook 1: the fortress loses its command unit.
void ClearCommandUnit(FortUnit* unit);

}  // namespace velmora
