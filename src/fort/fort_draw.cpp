#include "fort/fort_draw.h"
#include "fort/for_each_fort_unit.h"
#include "fort/fort_ground_shadow.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#include "fort/fort.h"
#include "fort/fort_mesh.h"
#include "fort/fort_builder.h"
#include "game/fort_materials.h"
#include "game/game_session_state.h"
#include "game/player_view.h"
#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "platform/base/game_random.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "unit/fort_unit.h"
#include "unit/moving_object_draw.h"
#include "unit/ptr_array.h"
#include "render/buckets/render_buckets.h"
#include "render/instance/draw_model_instance.h"
#include "render/instance/drawing_inputs.h"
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

// DrawFort's first step: the view's fortress seen in the framed view
// places its selection markers.
bool PlacesMarkers(const Fort* fort) { return IsViewFort(fort) && CurrentPlayerView->viewMode == 0; }

// Whether DrawFort draws the mesh (given a device).
bool MeshDrawn(const Fort* fort) {
    return (fort->effectiveFlags & kFortDrawn) && !fort->groundLevel && fort->mesh.triangleCount > 0;
}

// Whether DrawFort lights the vertices from the fortress's matrix.
bool LitFromEye(const Fort* fort, const float eye[3]) {
    const float dx = fort->x - eye[0], dz = fort->z - eye[2];
    const bool blocked = (TheFortBuilder && TheFortBuilder->state != 0) || PlayerFortParked();
    return dx * dx + dz * dz < kFortLightingRangeSq && RendererLightMode != kNoLightingMode && !blocked;
}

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
    if (IsViewFort(fort) && FortKindCloaked(kind))
        return (kind & kFortKindContactPaused) ? kFortSlotSelectedMarked : kFortSlotSelected;
    if (kind & kFortKindContactPaused) return kFortSlotMarked;
    return fort->textureIndex + (fort->textureVariant ? kFortSlotVariantStep : 0);
}

uint32_t DrawFort(Fort* fort, HostD3DDevice* device, const float eye[3]) {
    if (!fort) return 0;
    // 1.
    if (PlacesMarkers(fort)) UpdateSelectionMarkers();
    // 2. Lighting near the camera, then the flash.
    if (LitFromEye(fort, eye)) LightFortVertices(fort);
    ApplyFlash(fort);
    // 3. The mesh.
    uint32_t drawn = 0;
    if (MeshDrawn(fort) && device) {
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

void AppendFortDrawInputs(const Fort* fort, const float eye[3], DrawingInputs& inputs) {
    inputs.Add(fort);
    if (!fort) return;
    const bool view = IsViewFort(fort);
    inputs.Add(uint8_t(view));
    if (view) inputs.Add(CurrentPlayerView->viewMode);
    // The view's fortress draws a link marker for each unit selected, under
    // the pointer or blinking, from the units' supply and demand as they are
    // at the draw (and a blink counts down at every draw): the view is drawn.
    if (PlacesMarkers(fort)) {
        bool marked = false;
        ForEachFortUnit(fort, [&marked](const FortUnit* unit) {
            if ((unit->selection & (kUnitSelected | kUnitHovered)) || unit->blinkCounter > 0) marked = true;
        });
        if (marked) inputs.MarkUnrepeatable();
    }
    // The flash colours every vertex anew at every draw (from the game's
    // random numbers in its table mode): the picture is never the same.
    if (RendererFlashMode.mode != 0) inputs.MarkUnrepeatable();
    const FortMeshData& m = fort->mesh;
    const bool lit = LitFromEye(fort, eye);
    inputs.Add(uint8_t(lit));
    // The render transform and the lighting are made from the placement.
    inputs.Add(fort->x);
    inputs.Add(fort->z);
    inputs.Add(fort->pitch);
    inputs.Add(fort->heading);
    inputs.Add(fort->roll);
    inputs.Add(fort->appearScale);
    inputs.Add(fort->groundLevel);
    inputs.Add(TheFortTuning().FlightHeight());
    const size_t lights = lit ? std::min(size_t(std::max(m.vertexCount, 0)), m.normals.size()) : 0;
    if (lit) inputs.AddArray(m.normals.data(), lights);
    const bool drawn = MeshDrawn(fort);
    inputs.Add(uint8_t(drawn));
    if (drawn) {
        const int32_t slot = ChooseFortTextureSlot(fort);
        inputs.Add(slot);
        inputs.Add(slot == m.textureSlot ? m.textureHandle : FortSlotTextureHandle(slot));
        const size_t count = std::min(size_t(m.vertexCount), m.vertices.size());
        inputs.Add(uint64_t(count));
        for (size_t v = 0; v < count; ++v) {
            const MeshVertex& p = m.vertices[v];
            // A vertex the drawing lights takes its colour from its normal.
            const uint32_t colour = v < lights ? 0u : p.colour;
            const uint32_t bits[] = {std::bit_cast<uint32_t>(p.x), std::bit_cast<uint32_t>(p.y),
                                     std::bit_cast<uint32_t>(p.z), p.reserved, colour, p.specular,
                                     std::bit_cast<uint32_t>(p.u), std::bit_cast<uint32_t>(p.v)};
            inputs.Add(bits);
        }
        inputs.AddArray(m.triangles.data(), std::min(size_t(m.triangleCount) * 3, m.triangles.size()));
    }
    inputs.Add(uint8_t(fort->groundQuad != nullptr));
    if (fort->groundQuad && TheFortShadowCalls().inputs) TheFortShadowCalls().inputs(fort->groundQuad, eye, inputs);
    ForEachFortUnit(fort, [&inputs](const FortUnit* unit) {
        inputs.Add(unit->type);
        if (!unit->type) return;
        inputs.Add(unit->type->unitClass);
        inputs.Add(unit->model);
        inputs.AddBytes(unit->localMatrix.m, sizeof unit->localMatrix.m);
        inputs.Add(uint8_t(unit->fortMatrix != nullptr));
        if (unit->fortMatrix) inputs.AddBytes(unit->fortMatrix->m, sizeof unit->fortMatrix->m);
        inputs.Add(unit->damageState);
        inputs.Add(unit->partValues);
        AppendInstanceLookInputs(unit->drawInstance, inputs);
    });
    for (const MovingObject* object = fort->activeObjects.head; object; object = object->next)
        AppendMovingObjectDrawInputs(*object, inputs);
}

void FortDrawBookkeeping(Fort* fort) {
    if (!fort) return;
    if (PlacesMarkers(fort)) UpdateSelectionMarkers();
    if (MeshDrawn(fort)) fort->UpdateRenderTransform();
}

}  // namespace velmora
