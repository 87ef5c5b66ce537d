/*
 * Holds the radar pointer, a DrawRadar that only calls TraceCall, and zoom steps that double or
 * halve zoomRange, clamped to 200..1600.
 */
#include "gameui/radar/radar.h"

#include "platform/debug/call_trace.h"

namespace velmora {

RadarDisplay* TheRadarDisplay = nullptr;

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

}  // namespace velmora
