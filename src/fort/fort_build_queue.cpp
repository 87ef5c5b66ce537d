#include "fort/fort_build_queue.h"

#include <cstring>

#include "fort/fort.h"
#include "unit/fort_unit.h"

namespace velmora {

void ChooseNextBuildOrder(Fort* fort) {
    if (!fort) return;
    fort->chosenBuildOrder = (fort->buildQueueEnabled && fort->buildOrderCount > 0) ? 0 : -1;
}

void MarkBuildOrderFits(Fort*) {}

int AppendRebuildOrder(Fort* fort, const FortUnit* unit, unsigned int timeMs) {
    if (!fort || !unit || fort->buildOrderCount < 0 || fort->buildOrderCount >= kFortBuildOrderCapacity) return 0;
    FortBuildOrder& order = fort->buildOrders[fort->buildOrderCount];
    order = FortBuildOrder{};
    // Words: type index, flags, facing, hex x, hex y, time.
    const int32_t words[6] = {unit->typeIndex, 0, int32_t(unit->facingIndex), int32_t(unit->at.x),
                              int32_t(unit->at.y), int32_t(timeMs)};
    std::memcpy(order.bytes, words, sizeof words);
    ++fort->buildOrderCount;
    return 1;
}

}  // namespace velmora
