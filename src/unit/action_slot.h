// The running action slot of a unit, as the action starts use it: the test
// that it lies within the unit's slots, the update it runs, and the clearing
// of its state words.
#pragma once

#include "unit/fort_unit.h"

namespace velmora {

inline bool ActionSlotOk(const FortUnit* unit) {
    return unit && unit->actionSlot >= 0 && unit->actionSlot < kUnitActionSlotCount;
}

inline void InstallActionUpdate(FortUnit* unit, UnitUpdateRoutine update) {
    unit->actionUpdate[unit->actionSlot] = update;
}

inline void ClearActionWords(FortUnit* unit) {
    for (int w = 0; w < kUnitSlotStateWords; ++w) unit->actionState[w] = 0;
}

}  // namespace velmora
