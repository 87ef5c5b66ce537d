#include "gameui/radar/radar.h"

#include "platform/debug/call_trace.h"

namespace velmora {

void DrawRadar() { TraceCall("DrawRadar"); }

}  // namespace velmora
