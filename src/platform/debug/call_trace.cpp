#include "platform/debug/call_trace.h"

namespace velmora {

namespace {
// The one recorder of the process; set by tests only.
CallTraceSink g_sink = nullptr;
}  // namespace

void SetCallTraceSink(CallTraceSink sink) { g_sink = sink; }

void TraceCall(const char* routine, const void* object) {
    if (g_sink) g_sink(routine, object);
}

}  // namespace velmora
