/*
 * Finds the nearest live deposit and wears deposits down around a point, both by walking all
 * structure health records and skipping those that Live rejects. Distances are measured in the
 * ground plane, so height plays no part.
 */
#include "world/world_deposits.h"

#include "platform/trig/vector_math.h"
#include "unit/structure_health.h"
#include "unit/world_structures.h"
#include "world/world_model.h"

namespace velmora {

namespace {

// A deposit counts while it has hit points and salvage to shed.
bool Live(const StructureHealth* h) {
    return h && h->object && h->object->hitPoints != 0.0f && h->object->typeParams[kDepositSalvageParam] != 0.0f;
}

}  // namespace

StructureHealth* NearestDeposit(float x, float z, float* distance) {
    StructureHealth* best = nullptr;
    float bestDistance = kNoDepositDistance;
    for (StructureHealth* h : StructureHealthRecords) {
        if (!Live(h)) continue;
        const float d = GroundDistance(x, z, h->object->position[0], h->object->position[2]);
        // The strict test keeps the first of equally near deposits, and one at kNoDepositDistance
        // or beyond is not found.
        if (d < bestDistance) {
            bestDistance = d;
            best = h;
        }
    }
    if (distance) *distance = bestDistance;
    return best;
}

void TakeFromDeposits(const float point[3], float amount, float inner, float outer) {
    // Written this way round so that a NaN amount is refused too.
    if (!(amount > 0.0f)) return;
    for (StructureHealth* h : StructureHealthRecords) {
        if (!Live(h)) continue;
        const float d = GroundDistance(point[0], point[2], h->object->position[0], h->object->position[2]);
        float share = 0.0f;
        // Testing inner first means the division is reached only when outer exceeds inner. With
        // inner 10 and outer 30, a deposit at 25 gets a share of 0.25.
        if (d <= inner) share = 1.0f;
        else if (d < outer) share = (outer - d) / (outer - inner);
        if (share > 0.0f) h->Wear(point, amount * share);
    }
}

}  // namespace velmora
