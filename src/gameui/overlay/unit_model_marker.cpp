#include "gameui/overlay/unit_model_marker.h"

#include "platform/debug/call_trace.h"

namespace velmora {
namespace {

UnitModelMarkerCall g_last;
int32_t g_count = 0;

}  // namespace

void PlaceUnitModelMarker(const float position[3], const float angles[3], float scale, const UnitType* type) {
    TraceCall("PlaceUnitModelMarker", type);
    for (int i = 0; i < 3; ++i) g_last.position[i] = position[i], g_last.angles[i] = angles[i];
    g_last.scale = scale;
    g_last.type = type;
    ++g_count;
}

const UnitModelMarkerCall& LastUnitModelMarker() { return g_last; }
int32_t UnitModelMarkerCount() { return g_count; }

}  // namespace velmora
