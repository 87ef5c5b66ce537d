/*
 * Tests, orders and prices the hexes a unit's footprint needs at a position and facing. One
 * function checks the cells as they stand, one gives the builder its commands for missing or
 * damaged hexes, and one adds the missing hexes in a simulation to find the total cost. All three
 * walk the type's body footprint, where outline cells are told apart from the body cells that need
 * a hex beneath them.
 */
#include "fort/unit_placement.h"

#include "fort/builder_command.h"
#include "fort/fort.h"
#include "fort/fort_resources.h"
#include "fort/fort_tuning_values.h"
#include "fort/hex_links.h"
#include "fort/hex_placement.h"
#include "fort/hex_range.h"
#include "game/unit_type.h"
#include "unit/footprint.h"

namespace velmora {

namespace {

constexpr int kPreviewFailed = 2;

struct Walk {
    FootprintCell cells[kFootprintMaxCells];
    int count = 0;
};

Walk WalkBody(const UnitType* type, int facing, HexPos pos) {
    // A null type gives an empty walk, for which QueueFootprintHexes returns kPlaceNow if the
    // builder is idle.
    Walk w;
    if (type) w.count = WalkFootprint(type->bodyFootprint, facing, pos, w.cells, kFootprintMaxCells);
    return w;
}

bool IsOutline(const FootprintCell& c) { return (c.flags & kFootprintOutline) != 0; }

void MarkPreviewFailed(int index) {
    // The walk's index is used for the preview as well, so both must list the cells in the same
    // order; cells past the preview's count are ignored.
    if (index < BodyFootprintPreview.count) BodyFootprintPreview.cells[index].status = kPreviewFailed;
}

}  // namespace

int CanPlaceUnitFootprint(Fort* fort, HexPos pos, int facing, const UnitType* type, int strict) {
    if (!type) return 0;
    if (!CanAffordCost(fort, type->cost)) return 0;
    const Walk w = WalkBody(type, facing, pos);
    for (int i = 0; i < w.count; ++i) {
        const HexPos cell = w.cells[i].pos;
        if (!cell.InGrid()) return 0;
        const HexCell word = fort->Cell(cell);
        const bool present = (word & kHexPresent) != 0;
        const bool blocked = (word & kHexPlacementBlocked) != 0;
        if (IsOutline(w.cells[i])) {
            if (present || blocked) return 0;
        } else if (!present) {
            // A missing hex is tolerated only when strict is 0, the cell is not blocked and it
            // lies in range. With strict set, every body cell must already have its hex.
            if (blocked || strict || !IsHexInRange(fort, cell)) return 0;
        } else if (fort->UnitAt(cell)) {
            return 0;
        }
    }
    return 1;
}

int QueueFootprintHexes(Fort* fort, HexPos pos, int facing, const UnitType* type) {
    // A busy or cooling builder gets no new command; the answer only says that the unit has to
    // wait.
    if (fort->builderCommand != 0 || fort->builderCooldown > 0) return kPlaceAfterLinks;
    int result = kPlaceNow;
    const Walk w = WalkBody(type, facing, pos);
    const uint32_t whole = FullHexHitPoints(false);
    for (int i = 0; i < w.count; ++i) {
        const HexPos cell = w.cells[i].pos;
        // A cell off the grid can never be built; the fit test refuses it.
        if (IsOutline(w.cells[i]) || !cell.InGrid()) continue;
        const HexCell word = fort->Cell(cell);
        if (word & kHexPresent) {
            if (HexHitPoints(word) < whole) {
                result = kPlaceAfterLinks;
                SetBuilderCommand(fort, cell, 2);
            }
        } else {
            result = kPlaceAfterLinks;
            // A cell with a neighbour mask of 0 gets no command yet, but its missing hex still
            // delays the unit.
            if (fort->neighbourMask[cell.Index()] != 0) SetBuilderCommand(fort, cell, 2);
        }
    }
    return result;
}

int TryPlaceUnitFootprint(Fort* fort, HexPos pos, int facing, const UnitType* type, int priceUnitOnly) {
    if (!type) return 0;
    // Written before the early return, so that a call for the unit's price alone leaves exactly
    // that price.
    for (int i = 0; i < 3; ++i) fort->pendingCost[i] = type->cost[i];
    if (priceUnitOnly) return 1;
    const Walk w = WalkBody(type, facing, pos);
    float spent[3];
    bool failed = false;
    {
        PricingSimulation simulation(fort);
        for (;;) {
            bool needsMore = false;
            int placed = 0;
            for (int i = 0; i < w.count; ++i) {
                const HexPos cell = w.cells[i].pos;
                if (!cell.InGrid()) {
                    failed = true;
                    MarkPreviewFailed(i);
                    continue;
                }
                const bool present = (fort->Cell(cell) & kHexPresent) != 0;
                if (IsOutline(w.cells[i])) {
                    if (present) {
                        failed = true;
                        MarkPreviewFailed(i);
                    }
                    continue;
                }
                if (present) continue;
                // Set even if the hex is placed in this same pass, so success needs one more pass
                // that finds nothing missing: a single placeable cell takes two passes.
                needsMore = true;
                // Skipped for now; hexes placed in this pass may give it a neighbour for the next.
                if (fort->neighbourMask[cell.Index()] == 0) continue;
                const int r = CanPlaceHex(fort, cell, 1, 0, 1, 0, 1);
                if (r == kPlaceNow) {
                    PlaceSimulatedHex(fort, cell);
                    ++placed;
                } else if (r == kPlaceAfterLinks && !PlaceLinkHexes(fort, cell, &placed)) {
                    failed = true;
                    MarkPreviewFailed(i);
                }
            }
            // Tested after the whole walk, so one failed cell does not keep the others from being
            // marked in the preview.
            if (failed || !needsMore) break;
            if (placed == 0) {
                // Nothing added while cells are still missing: they cannot
                // be reached, and another pass would change nothing.
                for (int i = 0; i < w.count; ++i)
                    if (!IsOutline(w.cells[i]) && !(fort->Cell(w.cells[i].pos) & kHexPresent)) MarkPreviewFailed(i);
                failed = true;
                break;
            }
        }
        simulation.Spent(spent);
    }
    // Also set on failure, with what the simulation had spent up to then.
    for (int i = 0; i < 3; ++i) fort->pendingCost[i] = spent[i] + type->cost[i];
    return failed ? 0 : 1;
}

}  // namespace velmora
