#include "fort/fort_build_queue.h"

#include "fort/fort.h"

namespace velmora {

void ChooseNextBuildOrder(Fort* fort) {
    if (!fort) return;
    fort->chosenBuildOrder = (fort->buildQueueEnabled && fort->buildOrderCount > 0) ? 0 : -1;
}

}  // namespace velmora
