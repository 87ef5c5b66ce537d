#include "fort/fort_resources.h"

#include "fort/fort.h"

namespace velmora {

void RefundUnitCost(Fort* fort, float crystal, float ore, float rock) {
    if (!fort) return;
    fort->crystal += crystal;
    fort->ore += ore;
    fort->rock += rock;
}

}  // namespace velmora
