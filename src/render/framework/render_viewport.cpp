#include "render/framework/render_viewport.h"

#include "render/framework/d3d_app.h"

namespace velmora {

namespace {

// Another viewport than the main one, while one is chosen.
HostViewport* g_renderViewport = nullptr;

}  // namespace

void SetRenderViewport(HostViewport* viewport) {
    const D3DAppInfo* info = D3DAppGetInfo();
    g_renderViewport = (info && viewport == info->viewport) ? nullptr : viewport;
}

HostViewport* CurrentRenderViewport() {
    if (g_renderViewport) return g_renderViewport;
    const D3DAppInfo* info = D3DAppGetInfo();
    return info ? info->viewport : nullptr;
}

}  // namespace velmora
