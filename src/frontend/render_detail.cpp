/*
 * Holds the detail service that the settings call. The pointer starts at an object that does
 * nothing and returns to it on null, so callers need no test.
 */
#include "frontend/render_detail.h"

#include "platform/base/link_registry.h"

namespace velmora {

// Globals: the settings and the scene meet here, one scene per program.
int32_t AppliedLodLevel = 0;
GroundAndFogDetail AppliedGroundAndFog;

namespace {

class NoRenderDetail final : public RenderDetailService {
public:
    void ApplyModelDetail(int32_t, bool) override {}
    void ApplyGroundAndFog(const GroundAndFogDetail&) override {}
};

NoRenderDetail g_none;
RenderDetailService* g_service = &g_none;
const LinkTableRegistration kRenderDetailServiceLinkTable("RenderDetailService", [] {
    return LinkSlotList{{"service", g_service == &g_none}};
});

}  // namespace

// Only the address is kept: a service has to stay alive until another, or null, replaces it.
void SetRenderDetailService(RenderDetailService* service) { g_service = service ? service : &g_none; }

RenderDetailService& TheRenderDetailService() { return *g_service; }

}  // namespace velmora
