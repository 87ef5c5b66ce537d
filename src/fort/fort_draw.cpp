#include "fort/fort_draw.h"

#include "platform/debug/call_trace.h"

namespace velmora {

void FortUpdateRenderTransform(Fort* fort) { TraceCall("Fort::UpdateRenderTransform", fort); }

void DrawFort(Fort* fort) { TraceCall("DrawFort", fort); }

}  // namespace velmora
