#include "frontend/render_detail.h"

namespace velmora {

namespace {

class NoRenderDetail final : public RenderDetailService {
public:
    void ApplyRenderDetail(int32_t) override {}
};

NoRenderDetail g_none;
// Global: the settings and the scene meet here, one scene per program.
RenderDetailService* g_service = &g_none;

}  // namespace

void SetRenderDetailService(RenderDetailService* service) { g_service = service ? service : &g_none; }

RenderDetailService& TheRenderDetailService() { return *g_service; }

}  // namespace velmora
