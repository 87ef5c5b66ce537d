#include "fort/fort_build_queue.h"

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
    order.type = unit->type;
    order.facing = int32_t(unit->facingIndex);
    order.x = int32_t(unit->at.x);
    order.y = int32_t(unit->at.y);
    order.lastAttemptTime = timeMs;
    order.settings[0] = unit->targetSearchMode;
    order.settings[1] = unit->unitFlags;
    order.settings[2] = unit->orderWord;
    for (int i = 0; i < kBuildOrderTargetCount && i < kUnitTargetListSize; ++i) order.targets[i] = unit->targetList[i];
    for (int i = 0; i < kBuildOrderExtraCount && i < kUnitOrderExtraCount; ++i) order.extras[i] = unit->orderExtras[i];
    ++fort->buildOrderCount;
    return 1;
}

void ProcessBuildQueue(Fort*) {}

}  // namespace velmora
