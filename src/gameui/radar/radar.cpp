#include "gameui/radar/radar.h"

#include "platform/debug/call_trace.h"

namespace velmora {

namespace {
constexpr int32_t kDefaultRadarRange = 800;
}  // namespace

RadarDisplay* TheRadar = nullptr;
NavPointState NavPointSlots;

void DrawRadar() { TraceCall("DrawRadar"); }

int RadarDisplay::ZoomOut() {
    if (zoomRange >= kRadarMaxRange) return 0;
    zoomRange = int16_t(zoomRange * 2 > kRadarMaxRange ? kRadarMaxRange : zoomRange * 2);
    return 1;
}

int RadarDisplay::ZoomIn() {
    if (zoomRange <= kRadarMinRange) return 0;
    zoomRange = int16_t(zoomRange / 2 < kRadarMinRange ? kRadarMinRange : zoomRange / 2);
    return 1;
}

int32_t RadarRange() { return TheRadar ? TheRadar->zoomRange : kDefaultRadarRange; }

bool RadarLineOfSightBlocked(const float*, const float*) { return false; }

int32_t NextNavPoint(int32_t forward) {
    const int32_t step = forward ? 1 : kNavPointCount - 1;
    const int32_t start = NavPointSlots.current >= 0 ? NavPointSlots.current : (forward ? kNavPointCount - 1 : 0);
    for (int32_t k = 1; k <= kNavPointCount; ++k) {
        const int32_t slot = (start + k * step) % kNavPointCount;
        if (NavPointSlots.slots[slot]) return slot;
    }
    return -1;
}

}  // namespace velmora
