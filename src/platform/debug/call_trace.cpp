#include "platform/debug/call_trace.h"

#include "platform/base/link_registry.h"

namespace velmora {

namespace {
// The one recorder of the process; set by tests only.
CallTraceSink g_sink = nullptr;

const LinkTableRegistration kCallTraceLinkTable("CallTraceSink", [] {
    return LinkSlotList{{"sink", SameLink(g_sink, CallTraceSink(nullptr))}};
});
}  // namespace

void SetCallTraceSink(CallTraceSink sink) { g_sink = sink; }

void TraceCall(const char* routine, const void* object) {
    if (g_sink) g_sink(routine, object);
}

}  // namespace velmora
