// Drawing what the placement test left: the preview markers, the unit
// model at the chosen hex, and the range marker round a unit.
#include "fort/fort.h"
#include "game/player_view.h"
#include "game/unit_type.h"
#include "gameui/overlay/hex_quads.h"
#include "platform/trig/fast_trig.h"
#include "render/math/matrix_builders.h"
#include "render/model/model_slots.h"
#include "render/buckets/render_buckets.h"
#include "render/instance/model_instance.h"
#include "render/services/fort_render_services.h"
#include "unit/footprint.h"
#include "unit/fort_unit.h"

namespace velmora {

namespace {

constexpr int kMarkerSteps = 128;

// The buckets keep pointers to the instances they are given until their
// draw, so the preview and the range markers draw from instances that
// outlive the frame: one for the placement preview, a ring for the range
// markers (one for every unit a fortress can hold).
ModelInstance PreviewInstance;
ModelInstance RangeMarkerInstances[64];
uint32_t NextRangeMarker = 0;

ModelInstance* PlaceInstance(ModelInstance* instance, const Matrix4& world, Model* model) {
    instance->local = world;
    instance->parent = nullptr;
    instance->world = world;
    instance->model = model;
    return instance;
}

void DrawMarkers(const Fort* fort, const FootprintPreview& preview) {
    for (int i = 0; i < preview.count; ++i) {
        const FootprintPreviewCell& cell = preview.cells[i];
        const HexCentre c = HexCellCentre(cell.pos);
        const float at[3] = {c.x, cell.height, c.z};
        DrawWorldMarker(&fort->transform, at, cell.status, cell.height);
    }
}

}  // namespace

void DrawFootprintMarkers(const Fort* fort) {
    if (!fort) return;
    DrawMarkers(fort, BodyFootprintPreview);
    DrawMarkers(fort, AreaFootprintPreview);
}

int DrawUnitPlacementPreview(const Fort* fort, RenderBuckets* buckets, HexPos at, int facing, const UnitType* type) {
    if (!fort || !buckets || !type || !at.InGrid()) return 0;
    Model* model = GetUnitModelRef(type->unitClass);
    if (!model) return 0;
    const HexCentre c = HexCellCentre(at);
    const float position[3] = {c.x, 0.0f, c.z};
    const float angles[3] = {0.0f, kPi + type->modelAngleOffset + UnitFacingAngle(facing), 0.0f};
    const float scale[3] = {type->scaleRangeFactor, type->scaleRangeFactor, type->scaleRangeFactor};
    Matrix4 local;
    // The model offset turns with the model; the hex centre does not.
    ComposeMatrixXYZ(type->modelOffset, position, angles, scale, &local);
    Matrix4 world;
    MultiplyMatrix4x4(&local, &fort->transform, &world);
    return buckets->AddInstance(PlaceInstance(&PreviewInstance, world, model), type->unitClass);
}

int DrawUnitRangeMarker(const FortUnit* unit, RenderBuckets* buckets, uint32_t frame) {
    if (!unit || !unit->fort || !unit->type || !buckets) return 0;
    Model* marker = EffectModelTable[kRangeMarkerModel];
    if (!marker) return 0;
    const float size = 10.0f * unit->type->firingRange[0];
    const float angle = float(frame % kMarkerSteps) * (2.0f * kPi / float(kMarkerSteps));
    const float angles[3] = {0.0f, angle, 0.0f};
    const float scale[3] = {size, size, size};
    const float offset[3] = {0.0f, 0.0f, 0.0f};
    Matrix4 local;
    // The marker spins and grows round the unit's cell, which stays put.
    ComposeMatrixXYZ(offset, unit->cellPosition, angles, scale, &local);
    Matrix4 world;
    MultiplyMatrix4x4(&local, &unit->fort->transform, &world);
    ModelInstance* instance = &RangeMarkerInstances[NextRangeMarker++ % 64];
    return buckets->AddSortedInstance(PlaceInstance(instance, world, marker), kRangeMarkerModel);
}

}  // namespace velmora
