#include "fort/fort_resources.h"

#include "fort/fort.h"

namespace velmora {

bool CanAffordWithReserve(const Fort*, float, float, float) { return false; }

void RefundUnitCost(Fort* fort, float crystal, float ore, float rock) {
    if (!fort) return;
    fort->crystal += crystal;
    fort->ore += ore;
    fort->rock += rock;
}

}  // namespace velmora
