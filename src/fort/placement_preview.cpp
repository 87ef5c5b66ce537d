/*
 * Draws the arc and arrow for a unit about to be placed, and works out which standing units it
 * would link to. The two jobs are independent calls. PreviewUnitLinks leaves its totals in the
 * shared TheUnitLinkPreview, which it overwrites on each call, and places one marker per linked
 * unit.
 */
#include "fort/placement_preview.h"

#include <algorithm>
#include <cmath>

#include "fort/fort.h"
#include "game/unit_type.h"
#include "gameui/overlay/link_markers.h"
#include "gameui/overlay/overlay_arcs.h"
#include "platform/trig/fast_trig.h"
#include "render/math/matrix_builders.h"
#include "unit/footprint.h"
#include "unit/fort_unit.h"
#include "unit/unit_overlay_values.h"

namespace velmora {

UnitLinkPreview TheUnitLinkPreview;

namespace {

constexpr float kOverlayHeight = 0.1f;

}  // namespace

Matrix4 PlacementOverlayMatrix(const Fort& fort, HexPos pos, int facing, const UnitType& type) {
    const HexCentre c = HexCellCentre(pos);
    // The hex centre is the translation (not turned with the frame).
    const float position[3] = {0.0f, 0.0f, 0.0f};
    const float offset[3] = {c.x, kOverlayHeight, c.z};
    const float angles[3] = {0.0f, type.modelAngleOffset + kPi + UnitFacingAngle(facing), 0.0f};
    const float scale[3] = {1.0f, 1.0f, 1.0f};
    Matrix4 local, world;
    ComposeMatrixXYZ(position, offset, angles, scale, &local);
    // The local matrix is in the fortress's frame; this step carries it into the world, so the
    // overlay moves and turns with the fortress.
    MultiplyMatrix4x4(&local, &fort.transform, &world);
    return world;
}

void DrawPlacementOverlay(const Fort* fort, HexPos pos, int facing, const UnitType* type, uint32_t flags) {
    if (!fort || !type || !pos.InGrid()) return;
    const Matrix4 frame = PlacementOverlayMatrix(*fort, pos, facing, *type);
    if (!(flags & kPlacementOverlayArrowOnly)) DrawPlacementArc(frame, type);
    DrawPlacementArrow(frame, type);
}

int32_t PreviewUnitLinks(const Fort* fort, HexPos pos, int facing, const UnitType* type) {
    // Reset before the checks, so a call that returns early leaves no totals from the last one.
    TheUnitLinkPreview = UnitLinkPreview{};
    if (!fort || !type || !pos.InGrid()) return 0;
    FootprintCell cells[kFootprintMaxCells];
    const int count = WalkFootprint(type->bodyFootprint, facing, pos, cells, kFootprintMaxCells);
    // The units already standing on the footprint are not its neighbours.
    auto onFootprint = [&](HexPos at) {
        for (int i = 0; i < count; ++i)
            if (!(cells[i].flags & kFootprintOutline) && cells[i].pos.x == at.x && cells[i].pos.y == at.y) return true;
        return false;
    };
    const FortUnit* found[kFortUnitCapacity];
    int32_t n = 0;
    for (int i = 0; i < count; ++i) {
        // Outline cells are not part of the body: they are skipped here and in onFootprint, so a
        // unit standing on one can still count as a neighbour.
        if (cells[i].flags & kFootprintOutline) continue;
        for (int k = 0; k < kHexDirectionCount; ++k) {
            const HexPos next = StepHexDirection(cells[i].pos, k);
            if (!next.InGrid() || onFootprint(next)) continue;
            const FortUnit* unit = fort->occupancy[next.Index()];
            // A unit can border the footprint at several cells; the search keeps it to one entry,
            // so its supply and demand are added once.
            if (!unit || std::find(found, found + n, unit) != found + n) continue;
            if (n < kFortUnitCapacity) found[n++] = unit;
        }
    }
    float supply = 0.0f, demand = 0.0f;
    int hasRecord = 0;
    for (int32_t i = 0; i < n; ++i) {
        const UnitLinkValues v = GetUnitLinkValues(*found[i]);
        supply += v.supply;
        demand += v.demand;
        hasRecord |= v.hasSupplyRecord;
    }
    UnitLinkPreview& p = TheUnitLinkPreview;
    p.unitCount = n;
    // Stored in whole tenths: a sum of 2.34 becomes 23. The variant below is chosen from the
    // unrounded sums.
    p.supply = int32_t(std::lround(supply * 10.0f));
    p.demand = int32_t(std::lround(demand * 10.0f));
    p.variant = LinkVariant(hasRecord, supply, demand);
    const HexCentre c = HexCellCentre(pos);
    const float from[3] = {c.x, 0.0f, c.z};
    // A second loop is needed because all markers share one variant, which is known only after
    // every unit has been summed.
    for (int32_t i = 0; i < n; ++i) {
        const float to[3] = {found[i]->cellPosition[0], 0.0f, found[i]->cellPosition[2]};
        PlaceLinkMarker(from, to, p.variant);
    }
    return n;
}

}  // namespace velmora
