#include "unit/unit_drops.h"

#include "platform/debug/call_trace.h"

namespace velmora {

float ResourceDropAccumulators[3] = {};

void ResetResourceDropAccumulators() {
    for (float& a : ResourceDropAccumulators) a = 0.0f;
}

void SpawnResourceDrop(uint32_t kind, float, const float*) {
    TraceCall(kind == 0x10000 ? "SpawnResourceDrop:crystal" : kind == 0x20000 ? "SpawnResourceDrop:ore"
                                                                              : "SpawnResourceDrop:rock");
}

void SpawnRandomDebris(int, int, const float*) { TraceCall("SpawnRandomDebris"); }

}  // namespace velmora

namespace velmora {

MovingObject* SpawnEffectAt(int, float, float, float, float, float) {
    TraceCall("SpawnEffectAt");
    return nullptr;
}

}  // namespace velmora
