// Visiting the units a fortress carries.
#pragma once

#include "fort/fort.h"
#include "unit/ptr_array.h"

namespace velmora {

struct FortUnit;

// The length of the fortress's unit array, empty slots included: 0 for no
// fortress or one without a unit array.
inline int FortUnitCount(const Fort* fort) { return fort && fort->units ? fort->units->count : 0; }
// Slot i (0 <= i < FortUnitCount) of the unit array; null for an empty slot.
inline FortUnit* FortUnitAt(const Fort* fort, int i) { return static_cast<FortUnit*>(fort->units->data[i]); }

// Calls visit(FortUnit*) for each unit of the fortress's unit array, in
// its order; empty slots are skipped. No fortress, or one without a unit
// array, has none to visit.
template <typename Visit>
void ForEachFortUnit(const Fort* fort, Visit visit) {
    PtrArray* units = fort ? fort->units : nullptr;
    for (int i = 0; units && i < units->count; ++i)
        if (FortUnit* u = static_cast<FortUnit*>(units->data[i])) visit(u);
}

}  // namespace velmora
