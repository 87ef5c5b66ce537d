/*
 * Keeps a list of units to rebuild and works through it together with the hexes a fortress has
 * lost. AppendRebuildOrder adds an order, ChooseNextBuildOrder scores them all and stores the
 * index of the best, and ProcessBuildQueue acts on that stored index without scoring again, so a
 * choice must have been made before an order can be placed. Lost hexes go another way: a row
 * cursor walks the grid and the builder command rebuilds one hex at a time. Orders fill the table
 * from index 0 without gaps, and buildOrderCount is the next free slot.
 */
#include "fort/fort_build_queue.h"

#include "fort/builder_command.h"
#include "fort/fort.h"
#include "fort/fort_resources.h"
#include "fort/hex_placement.h"
#include "fort/hex_range.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "gameui/menu_tree.h"
#include "platform/base/trunc_to_int.h"
#include "unit/footprint.h"
#include "unit/fort_unit.h"

namespace velmora {

namespace {

constexpr float kFitScore = 20.0f;
constexpr float kOccupiedScore = 5.0f;
constexpr float kAffordableScore = 10.0f;
constexpr int kGridSide = 32;
constexpr uint32_t kQueueCellMarks = kHexLost | kHexLostFortified | kHexBuildQueueMark;

// An order without a type falls into category 0 and is counted there.
int CategoryOf(const UnitType* type) { return type ? (type->category & 7) : 0; }

// The per-cell part of the placement test (not strict): a present hex with
// no unit, or an empty cell that is not blocked and lies in range.
bool CellTakesUnit(Fort* fort, HexPos cell) {
    // Footprint cells can lie outside the grid, so this test has to come before the cell is read.
    if (!cell.InGrid()) return false;
    const HexCell word = fort->Cell(cell);
    if (word & kHexPresent) return fort->UnitAt(cell) == nullptr;
    return !(word & kHexPlacementBlocked) && IsHexInRange(fort, cell);
}

struct CategoryShares {
    float ratio[kBuildOrderCategoryCount] = {};
};

// For each category, gives the orders as a part of own units and orders together. Three standing
// units and one order give 1 / 4 = 0.25; a category that exists only as orders gives 1.
CategoryShares ShareByCategory(const Fort* fort) {
    int have[kBuildOrderCategoryCount] = {};
    int ordered[kBuildOrderCategoryCount] = {};
    for (int i = 0; fort->units && i < fort->units->count; ++i) {
        const FortUnit* unit = static_cast<const FortUnit*>(fort->units->data[i]);
        if (unit->fort == fort && unit->type) ++have[CategoryOf(unit->type)];
    }
    for (int i = 0; i < fort->buildOrderCount; ++i) {
        const int c = CategoryOf(fort->buildOrders[i].type);
        // An order counts on both sides of the division, which keeps the ratio within 0 to 1.
        ++have[c];
        ++ordered[c];
    }
    CategoryShares s;
    for (int c = 0; c < kBuildOrderCategoryCount; ++c) s.ratio[c] = have[c] ? float(ordered[c]) / float(have[c]) : 0.0f;
    return s;
}

// An order that fits, is affordable and has a share of 0.25 in category 1 scores 20 + 10 + 5 x
// 0.25 = 31.25. Without a fitting cell the most is 5 + 10 + 5 = 20, so such an order can tie with
// a fitting one but never beat it.
float OrderScore(Fort* fort, const FortBuildOrder& order, const CategoryShares& shares) {
    float score = 0.0f;
    if (order.flags & kOrderCellFits) score += kFitScore;
    if (order.flags & kOrderCellOccupied) score += kOccupiedScore;
    if (order.type && CanAffordUnit(fort, order.type)) score += kAffordableScore;
    const int c = CategoryOf(order.type);
    return score + kBuildCategoryWeights[c] * shares.ratio[c];
}

bool BuilderBusy(const Fort* fort) { return fort->builderCommand != 0 || fort->builderCooldown > 0; }

void AdvanceRowCursor(Fort* fort) { fort->rebuildRowCursor = (fort->rebuildRowCursor + 1) % kGridSide; }

int32_t RowCursor(const Fort* fort) {
    return (fort->rebuildRowCursor >= 0 && fort->rebuildRowCursor < kGridSide) ? fort->rebuildRowCursor : 0;
}

// Scans the cursor's row for a cell with the mark that CanPlaceHex answers
// `code` for; the first gets the builder command. false (the cursor moved
// on) when the row has none.
bool RebuildInRow(Fort* fort, uint32_t mark, int fortified, int code, uint32_t command, float delay) {
    // One call searches one row, so finding a marked hex can take up to 32 calls. After a hit the
    // cursor stays, and the next call searches the same row again.
    const uint32_t y = uint32_t(RowCursor(fort));
    for (uint32_t x = 0; x < uint32_t(kGridSide); ++x) {
        const HexPos pos{x, y};
        if (!(fort->Cell(pos) & mark)) continue;
        if (CanPlaceHex(fort, pos, 1, fortified, 0, 0, 0) != code) continue;
        SetBuilderCommand(fort, pos, command);
        // The delay is cut to a whole number before it is doubled: 45.7 gives 90, not 91.
        fort->builderCooldown = 2 * TruncToInt(delay);
        return true;
    }
    AdvanceRowCursor(fort);
    return false;
}

// Leaves chosenBuildOrder as it was; ProcessBuildQueue therefore checks that index against the
// count before using it.
void DropOrders(Fort* fort) {
    for (int i = 0; i < fort->buildOrderCount && i < kFortBuildOrderCapacity; ++i) {
        // The order holds the pointer to its tree entry, so the entry has to go before the record
        // is overwritten.
        RemoveFromMenuTree(fort->buildOrders[i].marker);
        fort->buildOrders[i] = FortBuildOrder{};
    }
    fort->buildOrderCount = 0;
}

}  // namespace

void MarkBuildOrderFits(Fort* fort) {
    if (!fort) return;
    for (int i = 0; i < fort->buildOrderCount && i < kFortBuildOrderCapacity; ++i) {
        FortBuildOrder& order = fort->buildOrders[i];
        order.flags &= ~uint32_t(kOrderCellFits | kOrderCellOccupied);
        if (!order.type) continue;
        FootprintCell cells[kFootprintMaxCells];
        const HexPos at{uint32_t(order.x), uint32_t(order.y)};
        const int n = WalkFootprint(order.type->bodyFootprint, order.facing, at, cells, kFootprintMaxCells);
        for (int k = 0; k < n; ++k) {
            // Outline cells are not part of the body and have no say in either flag.
            if (cells[k].flags & kFootprintOutline) continue;
            const HexPos cell = cells[k].pos;
            // One suitable cell is enough for this flag, so it is only a hint for the score;
            // TestUnitPlacement decides when the order is tried. A body with one free and one
            // occupied cell gets both flags and 25 points.
            if (CellTakesUnit(fort, cell)) order.flags |= kOrderCellFits;
            if (cell.InGrid() && fort->UnitAt(cell)) order.flags |= kOrderCellOccupied;
        }
    }
}

float BuildOrderScore(Fort* fort, int order) {
    // The flags are used as the last MarkBuildOrderFits left them, so the score can lag behind
    // changes to the grid.
    if (!fort || order < 0 || order >= fort->buildOrderCount) return 0.0f;
    return OrderScore(fort, fort->buildOrders[order], ShareByCategory(fort));
}

void ChooseNextBuildOrder(Fort* fort) {
    if (!fort) return;
    MarkBuildOrderFits(fort);
    fort->chosenBuildOrder = -1;
    if (!fort->buildQueueEnabled || fort->buildOrderCount <= 0) return;
    const CategoryShares shares = ShareByCategory(fort);
    float best = 0.0f;
    const int count = fort->buildOrderCount < kFortBuildOrderCapacity ? fort->buildOrderCount : kFortBuildOrderCapacity;
    for (int i = 0; i < count; ++i) {
        const float score = OrderScore(fort, fort->buildOrders[i], shares);
        // The first order is taken whatever its score, and later ones must be strictly better, so
        // the earliest wins a tie.
        if (fort->chosenBuildOrder < 0 || score > best) {
            best = score;
            fort->chosenBuildOrder = i;
        }
    }
}

int AppendRebuildOrder(Fort* fort, const FortUnit* unit, unsigned int timeMs) {
    if (!fort || !unit || fort->buildOrderCount < 0 || fort->buildOrderCount >= kFortBuildOrderCapacity) return 0;
    FortBuildOrder& order = fort->buildOrders[fort->buildOrderCount];
    // Clears the slot first, so that nothing of an order that used it before carries over.
    order = FortBuildOrder{};
    order.type = unit->type;
    order.facing = int32_t(unit->facingIndex);
    order.x = int32_t(unit->at.x);
    order.y = int32_t(unit->at.y);
    order.lastAttemptTime = timeMs;
    order.settings[0] = unit->targetSearchMode;
    order.settings[1] = unit->unitFlags;
    order.settings[2] = unit->orderWord;
    for (int i = 0; i < kBuildOrderTargetCount && i < kUnitTargetListSize; ++i) order.targets[i] = unit->targetList[i];
    for (int i = 0; i < kBuildOrderExtraCount && i < kUnitOrderExtraCount; ++i) order.extras[i] = unit->orderExtras[i];
    // The count is raised before the tree entry is made, so the index passed on already names a
    // counted order.
    const int index = fort->buildOrderCount++;
    // The player sees the fortress's lost units waiting in its tree row.
    if (CurrentPlayerView && CurrentPlayerView->followed == fort && fort->attachments[0])
        order.marker = AddMaintainedUnitEntry(fort, index);
    return 1;
}

// Starts at most one thing per call, either a unit placement or the rebuilding of one hex. The
// steps run in order of precedence, and a step that succeeds ends the call.
void ProcessBuildQueue(Fort* fort) {
    if (!fort) return;
    // 1.
    if (!(fort->effectiveFlags & kFortRunsBuildQueue)) {
        // Cell marks, the row cursor and the chosen index are left alone here; ClearBuildQueue
        // resets those as well.
        fort->lostHexes = fort->lostFortifiedHexes = 0;
        // The dropped orders' markers go with them.
        DropOrders(fort);
        return;
    }
    // 2.
    const bool enabled = fort->buildQueueEnabled != 0;
    // A disabled queue still carries on while an order is chosen.
    if (!enabled && fort->chosenBuildOrder < 0) return;
    if (CurrentPlayerView && CurrentPlayerView->viewMode != 0) return;
    const uint32_t now = GameClockNow();
    // 3.
    bool attempted = false;
    const int chosen = fort->chosenBuildOrder;
    if (fort->buildOrderCount > 0 && fort->placementState == kPlacementIdle && chosen >= 0 &&
        chosen < fort->buildOrderCount) {
        FortBuildOrder& order = fort->buildOrders[chosen];
        // The unsigned difference stays right when the millisecond clock wraps round.
        // AppendRebuildOrder fills in the same field, so a new order also waits out the interval,
        // counted from the time it was given.
        if (now - order.lastAttemptTime > kBuildAttemptIntervalMs && order.type && CanAffordUnit(fort, order.type)) {
            attempted = true;
            // Stamped before the placement test, so an order that fails waits the full interval
            // too.
            order.lastAttemptTime = now;
            const HexPos at{uint32_t(order.x), uint32_t(order.y)};
            if (TestUnitPlacement(fort, &at, order.facing, order.type, 1, 0)) {
                SetUnitPlacementFromOrder(fort, chosen);
                return;
            }
        }
    }
    const bool sinceLoss = now - fort->lastHexLossTime > kBuildAttemptIntervalMs;
    // 4.
    const bool mayRebuild = enabled ? (fort->buildOrderCount == 0 || attempted) : attempted;
    // An enabled queue puts units first: hexes are rebuilt only when no orders are left or the
    // chosen one has just been tried in vain. A disabled queue gets here only after such a failed
    // try.
    if (mayRebuild && fort->lostHexes != 0 && sinceLoss && !BuilderBusy(fort)) {
        if (RebuildInRow(fort, kHexLost, 0, kPlaceNow, kBuilderBuildNormal,
                         TheFortTuning().NormalHexBuildDelay()))
            return;
    }
    // 5.
    if (enabled && fort->buildOrderCount == 0 && fort->lostHexes == 0 && fort->lostFortifiedHexes != 0 &&
        now - fort->lastHexLossTime >= kBuildAttemptIntervalMs && !BuilderBusy(fort))
        RebuildInRow(fort, kHexLostFortified, 1, kPlaceHealable, kBuilderBuildFortified,
                     TheFortTuning().FortifiedHexBuildDelay());
}

void ClearBuildQueue(Fort* fort) {
    if (!fort) return;
    DropOrders(fort);
    fort->lostHexes = fort->lostFortifiedHexes = 0;
    fort->rebuildRowCursor = 0;
    fort->chosenBuildOrder = -1;
    // Only the queue's own marks are cleared; the other bits of each cell, such as whether a hex
    // is present, stay.
    for (HexCell& cell : fort->hexGrid) cell &= ~kQueueCellMarks;
}

}  // namespace velmora
