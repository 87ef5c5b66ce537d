/*
 * Traces the set-up call, then has InitWorld build the layer pools.
 */
#include "world/world_services.h"

#include "platform/debug/call_trace.h"

namespace velmora {

void SetUpWorldLayers() {
    TraceCall("SetUpWorldLayers");
    InitWorld();
}
void DeletePerFrameObjects() {}

}  // namespace velmora
