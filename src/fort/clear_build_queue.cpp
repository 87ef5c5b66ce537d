#include "fort/builder_command.h"
#include "fort/fort.h"
#include "fort/fort_build_queue.h"

namespace velmora {

void ClearBuildQueue(Fort* fort) {
    if (!fort) return;
    // From the last order down: no order moves before it goes.
    while (fort->buildOrderCount > 0) {
        const int before = fort->buildOrderCount;
        RemoveBuildOrder(fort, before - 1);
        if (fort->buildOrderCount >= before) fort->buildOrderCount = 0;  // an order the table cannot hold
    }
    fort->buildOrderCount = 0;
    fort->lostHexes = 0;
    fort->lostFortifiedHexes = 0;
    fort->buildQueueCounters[0] = fort->buildQueueCounters[1] = 0;
    fort->chosenBuildOrder = -1;
    for (HexCell& cell : fort->hexGrid) cell &= ~(kHexLost | kHexLostFortified | kHexBuildQueueMark);
}

}  // namespace velmora
