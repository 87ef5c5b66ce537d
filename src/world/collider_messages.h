// The information messages of the model colliders ("Line on the plane",
// "Intersections is messed up!", captioned "MtnCollide"): geometry
// anomalies worth telling the modeller about, after which building goes
// on. They go to one replaceable hook that never blocks; tests capture
// them, the program may show them. Without a hook they go to the trace.
#pragma once

namespace velmora {

using ColliderInformationHook = void (*)(const char* text, const char* caption);

// Null restores the trace.
void SetColliderInformationHook(ColliderInformationHook hook);
void ShowColliderInformation(const char* text, const char* caption);

}  // namespace velmora
