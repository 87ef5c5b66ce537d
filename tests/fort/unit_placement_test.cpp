/*
 * Checks how a unit's footprint is turned, walked over the hex grid and tested against a fortress,
 * then how the missing hexes under it are queued for the builder and how the whole placement is
 * priced. The fortress tests draw a small fortress in ASCII rows whose first character lies at the
 * given x and y, so hex positions can be read off the drawing. Footprints live in a global table,
 * which FootprintTypes fills before a test and resets after it. Results come back as return codes
 * and through the fortress's pendingCost and builder fields and the global preview cells.
 */
#include <gtest/gtest.h>

#include <functional>

#include "fort/builder_command.h"
#include "fort/fort.h"
#include "fort/hex_placement.h"
#include "fort/unit_placement.h"
#include "game/unit_data.h"
#include "placement_test_util.h"
#include "support/fort/ascii_fort.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/footprint.h"

namespace velmora {
namespace {

using test::AsciiRows;
using test::FortGameFixture;
using test::GridCopy;
using test::kBuildingFortFlags;
using test::SetResources;

// Test footprint: body cells at the anchor and east of it, an outline cell
// west of the anchor.
constexpr int kTestFootprint = 40;
// The low nibble minus 8 is dx and the high nibble minus 8 is dy, so 0x89 is (1, 0) and 0x87 is
// (-1, 0). The order matters: the preview tests below expect cell 2 to be the outline.
constexpr FootprintPair kTestPairs[] = {{0x88, 1}, {0x89, 5}, {0x87, kFootprintOutline}};

// Installs the test footprint and points the weapon type at it. The table is global, so the reset
// in the constructor drops pairs left from before and the one in the destructor keeps these from
// reaching later tests.
class FootprintTypes {
public:
    FootprintTypes() {
        ResetFootprintPairs();
        SetFootprintPairs(kTestFootprint, kTestPairs, 3);
        type_ = UnitTypeAt(test::kTestUnitWeapon);
        type_->bodyFootprint = kTestFootprint;
    }
    ~FootprintTypes() { ResetFootprintPairs(); }
    const UnitType* type() const { return type_; }

private:
    // Points into the unit type table; not owned.
    UnitType* type_;
};

TEST(FootprintWalk, SixSingleTurnsGiveEveryOffsetBack) {
    for (int l = 1; l <= 15; ++l)
        for (int m = 1; m <= 14; ++m) {
            // Row in the high nibble, column in the low one: m = 9, l = 7 gives 0x97, the offset
            // (-1, 1).
            const uint8_t cell = uint8_t(m << 4 | l);
            int dx0 = 0, dy0 = 0, dx6 = 0, dy6 = 0;
            RotateFootprintOffset(cell, 0, &dx0, &dy0);
            RotateFootprintOffset(cell, 6, &dx6, &dy6);
            EXPECT_EQ(dx0, l - 8);
            EXPECT_EQ(dy0, m - 8);
            EXPECT_EQ(dx6, dx0) << int(cell);
            EXPECT_EQ(dy6, dy0) << int(cell);
        }
    // One turn walks the six neighbours round.
    const uint8_t ring[6] = {0x89, 0x98, 0x97, 0x87, 0x77, 0x78};
    // Each entry turned once must equal the next one unturned; the modulo brings the last, (0,
    // -1), back to the first, (1, 0).
    for (int k = 0; k < 6; ++k) {
        int dx = 0, dy = 0, nx = 0, ny = 0;
        RotateFootprintOffset(ring[k], 1, &dx, &dy);
        RotateFootprintOffset(ring[(k + 1) % 6], 0, &nx, &ny);
        EXPECT_EQ(dx, nx) << k;
        EXPECT_EQ(dy, ny) << k;
    }
}

TEST(FootprintWalk, AnAnchorOnAnOddRowShiftsOddRowsRight) {
    FootprintTypes types;
    const FootprintPair pairs[] = {{0x78, 1}, {0x88, 1}, {0x68, 1}};  // (0, -1), (0, 0), (0, -2)
    ASSERT_TRUE(SetFootprintPairs(kTestFootprint, pairs, 3));
    FootprintCell cells[4];
    // Odd rows sit half a hex to the right, so from row 5 the offset (0, -1) lands on x + 1 in row
    // 4, while (0, -2) reaches row 3, odd again, and keeps x = 10.
    ASSERT_EQ(WalkFootprint(kTestFootprint, 0, {10, 5}, cells, 4), 3);
    EXPECT_EQ(cells[0].pos, (HexPos{11, 4}));
    EXPECT_EQ(cells[1].pos, (HexPos{10, 5}));
    EXPECT_EQ(cells[2].pos, (HexPos{10, 3}));
    ASSERT_EQ(WalkFootprint(kTestFootprint, 0, {10, 6}, cells, 4), 3);
    EXPECT_EQ(cells[0].pos, (HexPos{10, 5}));
    // The walk refuses facing 6, although RotateFootprintOffset takes six turns as a full circle.
    EXPECT_EQ(WalkFootprint(kTestFootprint, 6, {10, 6}, cells, 4), 0) << "facing outside 0..5";
    EXPECT_EQ(WalkFootprint(kFootprintCount, 0, {10, 6}, cells, 4), 0);
    EXPECT_FALSE(SetFootprintPairs(-1, pairs, 1));
}

struct FitCase {
    const char* name;
    AsciiRows rows;      // from x = 14, y = 16
    HexPos anchor;
    // Nonzero demands a present hex under each body cell; 0 lets a missing one pass if it is
    // within the build radius and not blocked.
    int strict;
    std::function<void(Fort*)> setup;
    int expected;
};

// The table test calls setup without checking it, and an empty std::function would throw.
void NoFortChange(Fort*) {}

// With the anchor at (18, 16) the body covers x = 18 and 19 and the outline x = 17, the fifth,
// sixth and fourth characters of a row. The anchor at x = 31 puts the east body cell at 32, past
// the edge.
const FitCase kFitCases[] = {
    {"on two hexes, the outline cell empty", {". . o . o o ."}, {18, 16}, 1, NoFortChange, 1},
    {"an outline cell on a hex", {". . o o o o ."}, {18, 16}, 1, NoFortChange, 0},
    {"an outline cell blocked by another unit's outline", {". . o . o o ."}, {18, 16}, 1,
     [](Fort* f) { f->Cell({17, 16}) |= kHexPlacementBlocked; }, 0},
    {"a body cell on a unit", {". . o . o u ."}, {18, 16}, 1, NoFortChange, 0},
    {"a missing body hex, strict", {". . o . o . ."}, {18, 16}, 1, NoFortChange, 0},
    {"a missing body hex, not strict", {". . o . o . ."}, {18, 16}, 0, NoFortChange, 1},
    {"a missing body hex beyond the radius", {". . o . o . ."}, {18, 16}, 0,
     [](Fort* f) { f->defaultBuildRadius = 5.5f; }, 0},
    {"a missing, blocked body hex", {". . o . o . ."}, {18, 16}, 0,
     [](Fort* f) { f->Cell({19, 16}) |= kHexPlacementBlocked; }, 0},
    {"a cell off the grid", {". . o . o o ."}, {31, 16}, 0, NoFortChange, 0},
    {"a unit the stock cannot pay", {". . o . o o ."}, {18, 16}, 1, [](Fort* f) { SetResources(f, 0.5f, 9, 9); }, 0},
};

class CanPlaceUnitFootprintTable : public ::testing::TestWithParam<FitCase> {};

TEST_P(CanPlaceUnitFootprintTable, ChecksClearanceStrictnessAndRange) {
    const FitCase& c = GetParam();
    FortGameFixture game;
    FootprintTypes types;
    Fort* fort = game.BringIntoPlay(c.rows, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    SetResources(fort, 9, 9, 9);
    // Runs after the stock is filled, so that a case can lower it again.
    c.setup(fort);
    EXPECT_EQ(CanPlaceUnitFootprint(fort, c.anchor, 0, types.type(), c.strict), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, CanPlaceUnitFootprintTable, ::testing::ValuesIn(kFitCases));

TEST(CanPlaceUnitFootprint, AnEmptyFootprintFitsAnywhereAffordable) {
    FortGameFixture game;
    FootprintTypes types;
    ASSERT_TRUE(SetFootprintPairs(kTestFootprint, nullptr, 0));
    Fort* fort = game.BringIntoPlay({". . o . . ."}, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    SetResources(fort, 9, 9, 9);
    // Strict, and far from the only hex at (16, 16): with no cells to check, only the price
    // counts.
    EXPECT_EQ(CanPlaceUnitFootprint(fort, {2, 2}, 0, types.type(), 1), 1);
}

TEST(QueueFootprintHexes, QueuesTheMissingAndDamagedHexesTheLastOneWins) {
    FortGameFixture game;
    FootprintTypes types;
    Fort* fort = game.BringIntoPlay({". . o o o ."}, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    // The outline cell (16, 16) holds a hex too, but only body cells matter here;
    // CanPlaceUnitFootprint is what rejects that.
    EXPECT_EQ(QueueFootprintHexes(fort, {17, 16}, 0, types.type()), kPlaceNow) << "whole hexes under the body";
    EXPECT_EQ(fort->builderCommand, kBuilderIdle);

    // Only the hit points change; the cell's other bits stay. In the next call this damaged hex
    // lies under the outline cell, so the builder gets (19, 16) instead.
    fort->Cell({17, 16}) = (fort->Cell({17, 16}) & ~kHexHitPointsMask) | 20;
    EXPECT_EQ(QueueFootprintHexes(fort, {18, 16}, 0, types.type()), kPlaceAfterLinks);
    EXPECT_EQ(fort->builderCommand, kBuilderBuildNormal);
    EXPECT_EQ(fort->builderTarget, (HexPos{19, 16})) << "the empty (19, 16)";

    // A queued command keeps the builder busy, so it is cleared by hand before the next hex can be
    // queued.
    fort->builderCommand = kBuilderIdle;
    EXPECT_EQ(QueueFootprintHexes(fort, {17, 16}, 0, types.type()), kPlaceAfterLinks);
    EXPECT_EQ(fort->builderTarget, (HexPos{17, 16})) << "the damaged hex";

    EXPECT_EQ(QueueFootprintHexes(fort, {17, 16}, 0, types.type()), kPlaceAfterLinks) << "busy";
    fort->builderCommand = kBuilderIdle;
    fort->builderCooldown = 2;
    EXPECT_EQ(QueueFootprintHexes(fort, {17, 16}, 0, types.type()), kPlaceAfterLinks) << "cooling down";
    fort->builderCooldown = 0;
    // kPlaceAfterLinks says only that the unit cannot go down yet, not that a hex was queued: here
    // the builder stays idle.
    EXPECT_EQ(QueueFootprintHexes(fort, {24, 20}, 0, types.type()), kPlaceAfterLinks);
    EXPECT_EQ(fort->builderCommand, kBuilderIdle) << "hexes with no neighbour are not queued";
}

// A unit on hexes still to build: the price is the unit, the missing hexes
// and their links; the fortress is left as it was.
TEST(TryPlaceUnitFootprint, PricesTheUnitWithItsHexesAndLinks) {
    FortGameFixture game;
    FootprintTypes types;
    // Turned half round, the body lies on (18, 15) and the gap (17, 15),
    // the outline cell on (19, 15). (18, 15) would close the gap: the gap
    // is built as a link, then (18, 15).
    Fort* fort = game.BringIntoPlay({". . . o o . .", " . . o . . . .", ". . o o . . ."}, 14, 14, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    SetResources(fort, 2, 3, 4);
    const GridCopy before(fort);
    // Facing 3 turns (1, 0) into (-1, 0). The price comes to 3 of each resource, and the call
    // succeeds although only 2 crystal are in stock.
    ASSERT_EQ(TryPlaceUnitFootprint(fort, {18, 15}, 3, types.type(), 0), 1);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(fort->pendingCost[i], 1.0f + 2.0f) << "the unit and two hexes";
    EXPECT_TRUE(before.SameAs(fort));
    EXPECT_FLOAT_EQ(fort->crystal, 2.0f);
    EXPECT_FLOAT_EQ(fort->rock, 4.0f);

    // A last argument of 1 leaves the hexes out of the price. pendingCost is set afresh, not added
    // to the 3 from the call before.
    ASSERT_EQ(TryPlaceUnitFootprint(fort, {18, 15}, 3, types.type(), 1), 1);
    for (float c : fort->pendingCost) EXPECT_FLOAT_EQ(c, 1.0f) << "the unit alone";
}

TEST(TryPlaceUnitFootprint, APresentOutlineCellFailsAndIsMarkedInThePreview) {
    FortGameFixture game;
    FootprintTypes types;
    Fort* fort = game.BringIntoPlay({". . o o o ."}, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    BodyFootprintPreview.count = 3;
    // 6 is a marker value: a cell that still holds it afterwards was not touched by the attempt.
    for (auto& cell : BodyFootprintPreview.cells) cell.status = 6;
    const GridCopy before(fort);
    EXPECT_EQ(TryPlaceUnitFootprint(fort, {18, 16}, 0, types.type(), 0), 0) << "outline cell (17, 16) holds a hex";
    EXPECT_EQ(BodyFootprintPreview.cells[0].status, 6);
    EXPECT_EQ(BodyFootprintPreview.cells[1].status, 6);
    // Preview cells follow the order of the footprint pairs, so index 2 is the outline cell. The
    // missing body hex (19, 16) is not marked.
    EXPECT_EQ(BodyFootprintPreview.cells[2].status, 2);
    EXPECT_TRUE(before.SameAs(fort));
    // The preview is global and outlives this fortress, so it is emptied for the tests that
    // follow.
    BodyFootprintPreview.count = 0;
}

// A body cell with no present neighbour can never be reached: the attempt
// fails at once instead of repeating for ever.
TEST(TryPlaceUnitFootprint, ABodyCellThatCannotBeReachedFails) {
    FortGameFixture game;
    FootprintTypes types;
    Fort* fort = game.BringIntoPlay({". . o . . . . ."}, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    BodyFootprintPreview.count = 3;
    for (auto& cell : BodyFootprintPreview.cells) cell.status = 6;
    // The body lies on (20, 16) and (21, 16), while the only hex is at (16, 16). Both body cells
    // are marked, and the empty outline cell (19, 16) keeps its 6.
    EXPECT_EQ(TryPlaceUnitFootprint(fort, {20, 16}, 0, types.type(), 0), 0);
    EXPECT_EQ(BodyFootprintPreview.cells[0].status, 2);
    EXPECT_EQ(BodyFootprintPreview.cells[1].status, 2);
    EXPECT_EQ(BodyFootprintPreview.cells[2].status, 6);
    BodyFootprintPreview.count = 0;
}

}  // namespace
}  // namespace velmora
