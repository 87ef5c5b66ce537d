/*
 * Linear search of a fortress's units by network id. The fortress itself must not be null; empty
 * places in its list are skipped.
 */
#include "network/live_fort_unit.h"

#include "fort/fort.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"

namespace velmora {

FortUnit* LiveFortUnitByNetId(Fort* fort, uint32_t id) {
    if (!fort->units || id == 0) return nullptr;
    for (int i = 0; i < fort->units->count; ++i) {
        auto* unit = static_cast<FortUnit*>(fort->units->data[i]);
        if (unit && unit->netId == id && !unit->destroyed) return unit;
    }
    return nullptr;
}

}  // namespace velmora
