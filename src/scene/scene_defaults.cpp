#include "scene/scene_defaults.h"

#include "game/app_state.h"
#include "fort/fort.h"
#include "frontend/render_detail.h"
#include "frontend/settings.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "render/fog/fog_controller.h"
#include "render/math/view_matrices.h"
#include "scene/weather/weather_effect.h"
#include "fort/fort_mesh.h"
#include "gameui/viewport/viewport_3d.h"
#include "host/d3d/d3d_constants.h"
#include "host/d3d/host_viewport.h"
#include "scene/footprint/view_footprint.h"
#include "scene/still_view.h"
#include "render/framework/d3d_app.h"
#include "render/framework/display_flags.h"
#include "render/services/fort_render_services.h"
#include "render/instance/lod_object.h"
#include "render/instance/model_instance.h"
#include "world/world_model.h"

namespace velmora {

// Global: the model loaders read it wherever a model names no material.
D3dMaterialData DefaultMaterial;
// Globals: the drawing reads them each frame; the detail options set them.
int32_t SceneRenderPasses = 2;
uint8_t SkyDetail = 1;

const float kSceneLodBaseDistances[12] = {250, 250, 250, 100, 300, 300, 425, 750, 750, 450, 600, 800};

namespace {

// The detail options as the scene carries them out.
class SceneRenderDetail final : public RenderDetailService {
public:
    void ApplyModelDetail(int32_t lodLevel, bool rebuildMeshes) override {
        SceneLod.SetModel(lodLevel);
        LodByDistance = 1;
        if (rebuildMeshes) RebuildAllFortMeshes();
    }
    void ApplyGroundAndFog(const GroundAndFogDetail& detail) override {
        TheViewFootprint.groundGrid.SetDrawMode(detail.groundMode);
        SceneRenderPasses = detail.renderPasses;
        SkyDetail = detail.full;
        if (detail.full) {
            FogControllerSetMode(TheFogSettings.lastMode, TheFogSettings.start, TheFogSettings.end);
            if (TheWeatherEffect && !TheWeatherEffect->enabled) {
                // Turned on: the flakes are scattered around the view again.
                TheWeatherEffect->enabled = 1;
                const Fort* fort = FollowedFort();
                if (fort) {
                    const float at[3] = {fort->x, TheFortTuning().FlightHeight(), fort->z};
                    TheWeatherEffect->Scatter(ViewMatrix.m, at);
                }
            }
            return;
        }
        FogControllerSetMode(0, -1.0f, -1.0f);
        DrawObjectListKind5();
        if (TheWeatherEffect) TheWeatherEffect->enabled = 0;
    }
};

SceneRenderDetail g_sceneRenderDetail;

}  // namespace

void InitSceneDefaults() {
    DefaultMaterial = D3dMaterialData{};
    DefaultMaterial.size = kMaterialDataSize;
    DefaultMaterial.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    DefaultMaterial.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    DefaultMaterial.specular = {0.0f, 0.0f, 0.0f, 1.0f};
    DefaultMaterial.rampSize = GouraudShading ? 4 : 1;
    SceneLod.Init(kSceneLodBaseDistances, kSceneLodCoarseFactor, kSceneLodFineFactor);
    TheStillView.Forget();
    // The settings applied before the scene was set up reach it now; later
    // changes through its service.
    SceneLod.SelectDetailSet(AppliedLodLevel);
    SetRenderDetailService(&g_sceneRenderDetail);
    D3DAppInfo* info = D3DAppGetInfo();
    RecordFortStateBlocks(info ? info->device : nullptr);
}

D3dResult ClearViewZBuffer() {
    D3DAppInfo* info = D3DAppGetInfo();
    if (!info || !info->viewport) return kD3dInvalidObject;
    const D3dRect rect{ViewRect.x, ViewRect.y, ViewRect.x + ViewRect.width, ViewRect.y + ViewRect.height};
    return info->viewport->Clear(1, &rect, D3DCLEAR_ZBUFFER);
}

void ResetSceneVertexFog() {
    if (App.appMode != kAppModeInBuilder && App.appMode != kAppModeInGame) return;
    // The models' vertex colours change under the view's drawing.
    TheStillView.Forget();
    ResetFortMeshRecords();
    int cursor = 0;
    for (WorldObject* o = FirstWorldObject(5, &cursor); o; o = NextWorldObject(5, &cursor, o))
        ModelInstance::ResetVertexFog(&o->instance);
    TheViewFootprint.groundGrid.ResetPatchCache();
}

}  // namespace velmora
