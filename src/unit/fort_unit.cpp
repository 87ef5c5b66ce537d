#include "unit/fort_unit.h"

namespace velmora::TargetList {

void Remove(FortUnit* unit, FortUnit* entry) {
    if (!unit) return;
    int out = 0;
    for (int i = 0; i < kUnitTargetListSize; ++i) {
        if (unit->targets[i] != entry) unit->targets[out++] = unit->targets[i];
    }
    while (out < kUnitTargetListSize) unit->targets[out++] = nullptr;
}

void PushFront(FortUnit* unit, FortUnit* entry) {
    if (!unit) return;
    for (int i = kUnitTargetListSize - 1; i > 0; --i) unit->targets[i] = unit->targets[i - 1];
    unit->targets[0] = entry;
}

}  // namespace velmora::TargetList
