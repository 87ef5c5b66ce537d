#include "render/framework/d3d_app_call_gate.h"

#include "platform/base/link_registry.h"

namespace velmora {
namespace {

// One hook for the one framework (main thread only).
D3DAppCallHook g_hook = nullptr;
void* g_context = nullptr;

// The context is the hook's data, not a routine: only the hook is a slot.
const LinkTableRegistration kD3DAppCallLinkTable("D3DAppCallHook", [] {
    return LinkSlotList{{"hook", SameLink(g_hook, D3DAppCallHook(nullptr))}};
});

}  // namespace

void SetD3DAppCallHook(D3DAppCallHook hook, void* context) {
    g_hook = hook;
    g_context = context;
}

HRESULT D3DAppCallGate(D3DAppCall call) { return g_hook ? g_hook(call, g_context) : DD_OK; }

}  // namespace velmora
