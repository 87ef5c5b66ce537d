#include "render/framework/d3d_app_call_gate.h"

namespace velmora {
namespace {

// One hook for the one framework (main thread only).
D3DAppCallHook g_hook = nullptr;
void* g_context = nullptr;

}  // namespace

void SetD3DAppCallHook(D3DAppCallHook hook, void* context) {
    g_hook = hook;
    g_context = context;
}

HRESULT D3DAppCallGate(D3DAppCall call) { return g_hook ? g_hook(call, g_context) : DD_OK; }

}  // namespace velmora
