/*
 * Draws link beams by stretching one lazily created model instance again for each beam.
 * PlaceFortUnitLinks reads a unit's link values and picks the variant, then PlaceLinkMarker fits
 * the instance between the two points and draws it at once, before another beam can overwrite it.
 */
#include "gameui/overlay/link_markers.h"

#include <cmath>

#include "fort/fort.h"
#include "game/player_view.h"
#include "render/instance/draw_model_instance.h"
#include "render/instance/model_instance.h"
#include "render/math/matrix_builders.h"
#include "render/model/model_records.h"
#include "render/model/model_slots.h"
#include "unit/fort_unit.h"
#include "unit/unit_overlay_values.h"

namespace velmora {

namespace {

ModelInstance* g_instance = nullptr;

}  // namespace

// With demand 5, a supply of 3 gives 3, since 60 >= 50, and a supply of 2 gives 5, since 40 < 50.
float LinkVariant(int hasRecord, float supply, float demand) {
    if (!hasRecord) return 3.0f;
    const float a = supply * 10.0f, b = demand * 10.0f;
    if (a >= b) return 0.0f;
    if (2.0f * a >= b) return 3.0f;
    return 5.0f;
}

void PlaceFortUnitLinks(FortUnit* unit, int32_t flag, float variant) {
    if (!unit || !unit->fort) return;
    const UnitLinkValues v = GetUnitLinkValues(*unit);
    if (v.skip) return;
    if (!flag) variant = LinkVariant(v.hasSupplyRecord, v.supply, v.demand);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    const float to[3] = {unit->cellPosition[0], 0.0f, unit->cellPosition[2]};
    PlaceLinkMarker(origin, to, variant);
    MarkUnitLinkPlaced(*unit);
}

void PlaceLinkMarker(const float from[3], const float to[3], float variant) {
    const Fort* fort = FollowedFort();
    if (!fort) return;
    const float dx = to[0] - from[0], dz = to[2] - from[2];
    const float length = std::sqrt(dx * dx + dz * dz);
    if (!std::isfinite(length)) return;
    Model* model = GetUnitModelRef(kLinkMarkerUnitModel);
    if (!model) return;
    if (!g_instance) g_instance = new ModelInstance;
    const float position[3] = {0.0f, 0.0f, 8.0f};
    // The turn about the vertical axis is measured from +z toward +x, so dx = 5, dz = 0 gives a
    // quarter turn.
    const float angles[3] = {0.0f, std::atan2(dx, dz), 0.0f};
    // Only the z scale follows the distance: a beam of 100 units gets 6.5.
    const float scale[3] = {0.1f, 0.1f, 0.065f * length};
    ComposeMatrixXYZ(position, from, angles, scale, &g_instance->local);
    g_instance->parent = &fort->transform;
    g_instance->model = model;
    // The variant acts as a frame number, turned into animation time by the model's frame time.
    g_instance->channelTimes[16] = variant * model->frameTime;
    DrawModelInstance(g_instance, 1, 0);
}

void ReleaseLinkMarker() {
    delete g_instance;
    g_instance = nullptr;
}


}  // namespace velmora
