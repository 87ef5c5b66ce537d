#include "fort/fort_draw.h"
#include "fort/for_each_fort_unit.h"
#include "fort/fort_ground_shadow.h"

#include "fort/fort.h"
#include "fort/fort_mesh.h"
#include "fort/fort_builder.h"
#include "game/fort_materials.h"
#include "game/game_session_state.h"
#include "game/player_view.h"
#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "platform/base/game_random.h"
#include "game/unit_type.h"
#include "unit/fort_unit.h"
#include "unit/moving_object_draw.h"
#include "unit/ptr_array.h"
#include "render/buckets/render_buckets.h"
#include "render/services/fort_render_services.h"
#include "render/framework/scene_values.h"
#include "render/framework/d3d_app.h"
#include "render/math/view_matrices.h"

namespace velmora {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int32_t kFlashTableMode = 2;
constexpr int32_t kNoLightingMode = 2;

bool IsViewFort(const Fort* fort) { return CurrentPlayerView && CurrentPlayerView->followed == fort; }

void ApplyFlash(Fort* fort) {
    const RendererFlash& flash = RendererFlashMode;
    if (flash.mode == 0) return;
    FortMeshData& m = fort->mesh;
    if (flash.mode == kFlashTableMode) {
        for (int v = 0; v < m.vertexCount; ++v) {
            const uint32_t entry = flash.colours[GameRand() % 96];
            m.vertices[size_t(v)].colour = ((entry & 0xFF) > 95 && flash.inProgress) ? kWhite : entry;
        }
    } else if (!flash.inProgress) {
        for (int v = 0; v < m.vertexCount; ++v) {
            m.vertices[size_t(v)].colour = kWhite;
            m.vertices[size_t(v)].specular = 0;
        }
    }
}

}  // namespace

int32_t ChooseFortTextureSlot(const Fort* fort) {
    const uint32_t kind = fort->kindFlags;
    if (IsViewFort(fort) && (kind & 0x1) && !(kind & 0x2))
        return (kind & kFortKindContactPaused) ? kFortSlotSelectedMarked : kFortSlotSelected;
    if (kind & kFortKindContactPaused) return kFortSlotMarked;
    return fort->textureIndex + (fort->textureVariant ? kFortSlotVariantStep : 0);
}

uint32_t DrawFort(Fort* fort, HostD3DDevice* device, const float eye[3]) {
    if (!fort) return 0;
    // 1.
    if (IsViewFort(fort) && CurrentPlayerView->viewMode == 0) UpdateSelectionMarkers();
    // 2. Lighting near the camera, then the flash.
    const float dx = fort->x - eye[0], dz = fort->z - eye[2];
    const bool blocked = (TheFortBuilder && TheFortBuilder->state != 0) || PlayerFortParked();
    if (dx * dx + dz * dz < kFortLightingRangeSq && RendererLightMode != kNoLightingMode && !blocked)
        LightFortVertices(fort);
    ApplyFlash(fort);
    // 3. The mesh.
    uint32_t drawn = 0;
    if ((fort->effectiveFlags & kFortDrawn) && !fort->groundLevel && device && fort->mesh.triangleCount > 0) {
        FortStateBlock.ApplyOncePerFrame(device, SceneFrameCount);
        fort->UpdateRenderTransform();
        // The device's view transform is identity: WORLD carries the camera.
        D3dMatrix world;
        for (int i = 0; i < 16; ++i) world.m[i] = fort->viewMatrix[i];
        device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
        // The slot's texture is looked up when the slot changes, and set on
        // the device for every fortress: the models drawn before leave
        // theirs behind.
        const int32_t slot = ChooseFortTextureSlot(fort);
        if (slot != fort->mesh.textureSlot) {
            fort->mesh.textureSlot = slot;
            fort->mesh.textureHandle = FortSlotTextureHandle(slot);
        }
        device->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, fort->mesh.textureHandle);
        // Handed over, not counted after culling: with drawing threads the
        // device clips and culls when the scene is drawn.
        if (device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DVT_LVERTEX, fort->mesh.vertices.data(),
                                         uint32_t(fort->mesh.vertexCount), fort->mesh.triangles.data(),
                                         uint32_t(fort->mesh.triangleCount) * 3, 0) == kD3dOk)
            drawn = uint32_t(fort->mesh.triangleCount);
    }
    // 4.
    if (fort->groundQuad && device) GroundQuadStateBlock.ApplyOncePerFrame(device, SceneFrameCount);
    if (fort->groundQuad) TheFortShadowCalls().draw(fort->groundQuad, device, eye);
    return drawn;
}

void DrawFortUnits(Fort* fort, RenderBuckets* buckets) {
    if (!fort || !buckets) return;
    ForEachFortUnit(fort, [buckets](FortUnit* unit) {
        if (!unit->type) return;
        ModelInstance& instance = unit->drawInstance;
        instance.model = unit->model;
        instance.local = unit->localMatrix;
        instance.parent = unit->fortMatrix;
        instance.variant = int8_t(unit->damageState);
        for (int c = 0; c < kInstanceChannelCount && c < kUnitPartValueCount; ++c)
            instance.channelTimes[c] = unit->partValues[c];
        if (instance.model) buckets->AddInstance(&instance, unit->type->unitClass);
    });
    for (MovingObject* object = fort->activeObjects.head; object; object = object->next)
        DrawMovingObject(object, buckets);
}

}  // namespace velmora
