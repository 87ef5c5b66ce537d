// The placement test of a unit's footprint, used by the builder command and
// the build queue; it leaves a preview of every cell for the interface.
#include "fort/fort.h"
#include "fort/fort_resources.h"
#include "fort/hex_placement.h"
#include "fort/hex_range.h"
#include "fort/unit_placement.h"
#include "game/unit_type.h"
#include "unit/footprint.h"

namespace velmora {

namespace {

// Effective flag: units may be placed on the fortress.
constexpr uint32_t kFortTakesUnits = 0x800;

// Grades one body or outline cell. hexCount rises for a present hex, even an occupied one, and for
// an absent hex that touches a present one.
int32_t BodyStatus(const Fort* fort, HexPos pos, uint8_t flags, int buildHexes, int* hexCount) {
    // The grid test must precede the cell and occupancy lookups, which index by position; it also
    // refuses outline cells that leave the grid.
    if (!pos.InGrid() || !(fort->effectiveFlags & kFortTakesUnits)) return kPlacementRefused;
    const HexCell cell = fort->Cell(pos);
    if (flags & kFootprintOutline)
        return (cell & (kHexPresent | kHexPlacementBlocked)) ? kPlacementOutlineTaken : kPlacementOutlineFree;
    if (cell & kHexPresent) {
        ++*hexCount;
        return (fort->occupancy[pos.Index()] || (cell & kHexFortified)) ? kPlacementRefused : kPlacementFits;
    }
    if (!(cell & kHexPlacementBlocked) && buildHexes) {
        if (!IsHexInRange(fort, pos)) return kPlacementRefused;
        // A hex without a present neighbour still fits, since another cell of the footprint may
        // make the connection.
        if (HasPresentNeighbour(fort, pos)) ++*hexCount;
        return kPlacementFits;
    }
    return kPlacementRefused;
}

bool Busy(const Fort* fort) {
    return fort->placementState || fort->builderCommand || fort->builderCooldown || fort->placementCooldown ||
           (fort->units && fort->units->count >= kFortUnitCapacity);
}

// Changes only the status codes; the cells stay, so the whole shape can still be drawn as refused.
int MarkAllRefused() {
    for (int i = 0; i < BodyFootprintPreview.count; ++i) BodyFootprintPreview.cells[i].status = kPlacementRefused;
    for (int i = 0; i < AreaFootprintPreview.count; ++i) AreaFootprintPreview.cells[i].status = kPlacementAreaOutside;
    return 0;
}

}  // namespace

// Walks and records every cell before the tests that concern the whole fortress, so a refusal
// still leaves a full preview. Null arguments leave both previews empty.
int TestUnitPlacement(Fort* fort, const HexPos* anchor, int facing, const UnitType* type, int buildHexes, int extra) {
    BodyFootprintPreview.count = 0;
    AreaFootprintPreview.count = 0;
    if (!fort || !anchor || !type) return 0;
    // 1.
    for (int r = 0; r < 3; ++r) fort->pendingCost[r] = type->cost[r];
    int ok = 1;
    // Stays 0 when no cell rests on or touches the fortress, which refuses the placement even if
    // each cell fits alone. An invalid facing walks no cells and ends the same way.
    int hexCount = 0;
    // 2., 3.
    FootprintCell walked[kFootprintMaxCells];
    const int n = WalkFootprint(type->bodyFootprint, facing, *anchor, walked, kFootprintMaxCells);
    for (int i = 0; i < n; ++i) {
        const int32_t status = BodyStatus(fort, walked[i].pos, walked[i].flags, buildHexes, &hexCount);
        // A failed cell does not stop the walk, so the preview shows each cell's own result.
        if (status != kPlacementFits && status != kPlacementOutlineFree) ok = 0;
        RecordPreviewCell(&BodyFootprintPreview, walked[i].pos, walked[i].flags, i, status);
    }
    // 4.
    const int entry = type->areaFootprint;
    if (entry > 0 && entry < kAreaFootprintEntryCount) {
        // The buffer can be reused because the body cells are already in their preview.
        const int m = WalkFootprint(kAreaFootprintTable[entry].footprint, facing, *anchor, walked, kFootprintMaxCells);
        for (int i = 0; i < m; ++i) {
            const bool inside = walked[i].pos.InGrid();
            if (!inside) ok = 0;
            RecordPreviewCell(&AreaFootprintPreview, walked[i].pos, walked[i].flags, i,
                              inside ? kPlacementAreaInside : kPlacementAreaOutside);
        }
    }
    // 5.
    if (Busy(fort)) return MarkAllRefused();
    // 6.
    if (ok && hexCount == 0) return MarkAllRefused();
    // Tried only when every cell passed. On failure the pending cost returns to the unit's own
    // price, which the stock test below then reads.
    if (ok && buildHexes && !TryPlaceUnitFootprint(fort, *anchor, facing, type, extra)) {
        for (int r = 0; r < 3; ++r) fort->pendingCost[r] = type->cost[r];
        ok = 0;
    }
    // 7.
    const float stock[3] = {fort->crystal, fort->ore, fort->rock};
    const bool over = fort->pendingCost[0] > stock[0] || fort->pendingCost[1] > stock[1] ||
                      fort->pendingCost[2] > stock[2];
    // The reserve is asked only when some resource falls short of the plain stock. This test also
    // runs when ok is already 0, and then replaces the mixed statuses with refusals.
    if (over && !CanAffordWithReserve(fort, fort->pendingCost[0], fort->pendingCost[1], fort->pendingCost[2]))
        return MarkAllRefused();
    // A 0 returned here keeps the individual statuses, unlike the exits through MarkAllRefused.
    return ok;
}

}  // namespace velmora
