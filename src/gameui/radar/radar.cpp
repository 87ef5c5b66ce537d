#include "gameui/radar/radar.h"

#include "platform/debug/call_trace.h"

namespace velmora {

RadarDisplay* TheRadar = nullptr;

void DrawRadar() { TraceCall("DrawRadar"); }

int RadarDisplay::ZoomOut() {
    if (zoomRange >= 1600) return 0;
    zoomRange = int16_t(zoomRange * 2 > 1600 ? 1600 : zoomRange * 2);
    return 1;
}

int RadarDisplay::ZoomIn() {
    if (zoomRange <= 200) return 0;
    zoomRange = int16_t(zoomRange / 2 < 200 ? 200 : zoomRange / 2);
    return 1;
}

}  // namespace velmora
