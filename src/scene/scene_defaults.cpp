#include "scene/scene_defaults.h"

#include "game/app_state.h"
#include "fort/fort_mesh.h"
#include "gameui/viewport/viewport_3d.h"
#include "host/d3d/d3d_constants.h"
#include "host/d3d/host_viewport.h"
#include "scene/footprint/view_footprint.h"
#include "render/framework/d3d_app.h"
#include "render/framework/display_flags.h"
#include "render/services/fort_render_services.h"
#include "render/instance/lod_object.h"
#include "render/instance/model_instance.h"
#include "world/world_model.h"

namespace velmora {

// Global: the model loaders read it wherever a model names no material.
D3dMaterialData DefaultMaterial;

const float kSceneLodBaseDistances[12] = {250, 250, 250, 100, 300, 300, 425, 750, 750, 450, 600, 800};

void InitSceneDefaults() {
    DefaultMaterial = D3dMaterialData{};
    DefaultMaterial.size = kMaterialDataSize;
    DefaultMaterial.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    DefaultMaterial.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    DefaultMaterial.specular = {0.0f, 0.0f, 0.0f, 1.0f};
    DefaultMaterial.rampSize = GouraudShading ? 4 : 1;
    SceneLod.Init(kSceneLodBaseDistances, 0.7f, 1.5f);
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
    ResetFortMeshRecords();
    int cursor = 0;
    for (WorldObject* o = FirstWorldObject(5, &cursor); o; o = NextWorldObject(5, &cursor, o))
        ModelInstance::ResetVertexFog(&o->instance);
    TheViewFootprint.groundGrid.ResetPatchCache();
}

}  // namespace velmora
