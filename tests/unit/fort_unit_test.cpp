/*
 * Builds, restores and destroys units on small fortress grids and checks what each step leaves in
 * the grid, the unit lists, the energy groups, the statistics and the menu tree.
 * CheckUnitInvariants works out occupancy, neighbours and group membership again from the units'
 * body lists and compares them with what the fortress has stored. The fixture tests create heap
 * units through Build and end them through Destroy, which sets the removal flags before the
 * teardown reads them. The plain tests call the build, restore and discard functions directly.
 * Footprints are shared between tests, so the fixture resets them before and after each one.
 */
#include "unit/fort_unit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fort/fort.h"
#include "fort/hex_geometry.h"
#include "fort/fort_builder.h"
#include "frontend/front_end_state.h"
#include "game/call_recorder.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "gameui/menu_tree.h"
#include "gameui/tree/menu_tree_driver.h"
#include "game/player_view.h"
#include "fort/fort_build_queue.h"
#include "platform/debug/call_trace.h"
#include "platform/trig/fast_trig.h"
#include "fort/fort_record.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/cell_list.h"
#include "unit/footprint.h"
#include "unit/ptr_array.h"
#include "unit/unit_groups.h"
#include "unit/unit_part_table.h"

namespace velmora {
namespace {

using test::FortGameFixture;

// The array holds untyped pointers; i must be below units->count.
FortUnit* UnitOf(const Fort* fort, int i) { return static_cast<FortUnit*>(fort->units->data[i]); }

// Occupancy, body lists, outline marks, the unit array, the neighbour
// arrays and the energy groups agree. Returns the first disagreement, or
// an empty string.
std::string CheckUnitInvariants(const Fort* fort) {
    // Filled from the unit array and used as the reference for the later steps, so duplicates have
    // to be ruled out first.
    std::set<const FortUnit*> listed;
    if (fort->units->count > kFortUnitCapacity) return "more than 64 units";
    for (int i = 0; i < fort->units->count; ++i) {
        if (!listed.insert(UnitOf(fort, i)).second) return "a unit listed twice";
    }
    std::set<int> outlines;
    for (const FortUnit* u : listed) {
        if (!u->body) return "a unit without a body list";
        if (u->fort != fort) return "a unit of another fortress";
        for (uint32_t c = 0; c < u->body->count; ++c) {
            const HexPos p = u->body->At(c);
            if (!p.InGrid()) return "a body cell off the grid";
            // A body list mixes two kinds of cell. Outline cells only carry a mark that blocks
            // placement, while the others must point back at their unit in the occupancy grid.
            if (u->body->IsOutline(c)) {
                outlines.insert(p.Index());
                if (!(fort->Cell(p) & kHexPlacementBlocked)) return "an outline cell without its mark";
            } else if (fort->occupancy[p.Index()] != u) {
                return "a body cell not held by its unit";
            }
        }
    }
    // The first pass went from units to cells; this one goes from cells to units. Only both
    // together show that no cell still names a removed unit or one that does not list it.
    for (int i = 0; i < kFortCellCount; ++i) {
        const FortUnit* u = fort->occupancy[i];
        if (!u) continue;
        if (!listed.count(u)) return "the grid holds a unit that is not listed";
        bool inBody = false;
        for (uint32_t c = 0; c < u->body->count; ++c)
            inBody |= !u->body->IsOutline(c) && u->body->At(c).Index() == i;
        if (!inBody) return "the grid holds a unit on a cell outside its body";
    }
    for (int i = 0; i < kFortCellCount; ++i)
        if ((fort->hexGrid[i] & kHexPlacementBlocked) && !outlines.count(i)) return "a stray outline mark";
    // Neighbours: the units found around each body cell.
    std::map<const FortUnit*, std::set<const FortUnit*>> around;
    // The expected neighbours are found by stepping in all six directions from each body cell.
    // Outline cells are skipped, since they hold no unit and do not make units touch.
    for (const FortUnit* u : listed) {
        auto& want = around[u];
        for (uint32_t c = 0; c < u->body->count; ++c) {
            if (u->body->IsOutline(c)) continue;
            for (int k = 0; k < kHexDirectionCount; ++k) {
                const HexPos n = StepHexDirection(u->body->At(c), k);
                if (n.InGrid() && fort->occupancy[n.Index()] && fort->occupancy[n.Index()] != u)
                    want.insert(fort->occupancy[n.Index()]);
            }
        }
        if (!u->neighbours) return "a unit without a neighbour array";
        std::set<const FortUnit*> have;
        for (int i = 0; i < u->neighbours->count; ++i) have.insert(static_cast<FortUnit*>(u->neighbours->data[i]));
        // Compared as sets, so the order of the neighbour array does not matter here.
        if (have != want) return "a neighbour array out of step";
    }
    // Groups: the connected parts of the neighbour graph.
    if (listed.empty()) return "";
    // A fortress without units has returned by now, so a missing group set is an error only when
    // there is something to group.
    if (!fort->unitGroups) return "no group set";
    std::set<const FortUnit*> grouped;
    for (uint32_t g = 0; g < fort->unitGroups->count; ++g) {
        const PtrArray* group = fort->unitGroups->groups[g];
        std::set<const FortUnit*> members;
        for (int i = 0; i < group->count; ++i) {
            const FortUnit* u = static_cast<FortUnit*>(group->data[i]);
            if (!grouped.insert(u).second) return "a unit in two groups";
            // Each unit stores both its group and the group's index, and both must match the set
            // that lists it.
            if (u->energyGroup != group || u->energyGroupIndex != g) return "a unit's group fields out of step";
            members.insert(u);
        }
        // Closed under neighbours.
        for (const FortUnit* u : members)
            for (const FortUnit* n : around[u])
                if (!members.count(n)) return "touching units in different groups";
    }
    // Overlapping groups were caught above, so equal sets mean that each listed unit is in exactly
    // one group and that no group names a unit that has left.
    if (grouped != listed) return "a unit in no group";
    return "";
}

class FortUnitTest : public ::testing::Test {
protected:
    // Some tests replace the pairs of a footprint. Resetting on both sides keeps such a change
    // from reaching another test, in this fixture or elsewhere.
    void SetUp() override { ResetFootprintPairs(); }
    void TearDown() override { ResetFootprintPairs(); }

    // Returns null when the build is refused, after deleting the unit. Otherwise the caller holds
    // the pointer and ends the unit through Destroy. grow 1 asks for normal construction over
    // time, 0 for a finished unit.
    FortUnit* Build(Fort* fort, int row, HexPos at, int facing = 0, int grow = 1) {
        auto* unit = new FortUnit;
        if (BuildFortUnit(unit, fort, fort, &at, facing, UnitTypeAt(row), grow, nullptr)) return unit;
        delete unit;
        return nullptr;
    }
    // Writes all four flags and the blast damage before the teardown, because DestroyFortUnit
    // decides from them what to book, refund or damage. The pointer is dead afterwards.
    void Destroy(FortUnit* unit, int loss, int crater, int rebuild, int refund, float blast = 0.0f) {
        unit->lossFlag = uint32_t(loss);
        unit->craterFlag = uint32_t(crater);
        unit->rebuildFlag = uint32_t(rebuild);
        unit->refundFlag = uint32_t(refund);
        unit->blastDamage = blast;
        DestroyFortUnit(unit);
        delete unit;
    }

    FortGameFixture game_;
};

// Nine cells by five. Placed at (12, 14) it covers x 12 to 20 and y 14 to 18, which is where the
// unit positions in these tests come from.
const test::AsciiRows kField = {
    "o o o o o o o o o",
    " o o o o o o o o o",
    "o o o o o o o o o",
    " o o o o o o o o o",
    "o o o o o o o o o",
};

TEST_F(FortUnitTest, BuildsAndDestroysKeepTheInvariants) {
    Fort* fort = game_.BringIntoPlay(kField, 12, 14);
    ASSERT_NE(fort, nullptr);
    // The seven cells are the centre and its six neighbours, so in row 16 the unit covers x 13 to
    // 15. A unit at 16 touches it, one at 17 touches that one, and one at 19 leaves a gap at 18.
    FortUnit* large = Build(fort, test::kTestUnitLarge, {14, 16});
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(CheckUnitInvariants(fort), "");
    EXPECT_EQ(large->body->count, 7u);
    FortUnit* a = Build(fort, test::kTestUnitSmall, {16, 16});
    FortUnit* b = Build(fort, test::kTestUnitSmall, {17, 16});
    FortUnit* c = Build(fort, test::kTestUnitSmall, {19, 16});
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(CheckUnitInvariants(fort), "");
    // large-a-b touch; c stands alone.
    EXPECT_EQ(fort->unitGroups->count, 2u);
    // The group fields are compared besides the invariants, because a single group holding all
    // four units would also be closed under neighbours.
    EXPECT_EQ(a->energyGroup, large->energyGroup);
    EXPECT_EQ(b->energyGroup, large->energyGroup);
    EXPECT_NE(c->energyGroup, large->energyGroup);
    ASSERT_EQ(a->neighbours->count, 2);

    // A unit whose anchor is taken claims nothing and touches no grid.
    FortUnit* onTop = Build(fort, test::kTestUnitSmall, {16, 16});
    ASSERT_NE(onTop, nullptr);
    EXPECT_EQ(onTop->body->count, 0u);
    EXPECT_EQ(fort->occupancy[(HexPos{16, 16}).Index()], a);
    EXPECT_EQ(CheckUnitInvariants(fort), "");
    // Removing a unit that holds no cells must not free the cell it was placed on; that cell still
    // belongs to a.
    Destroy(onTop, 0, 0, 0, 0);
    EXPECT_EQ(fort->occupancy[(HexPos{16, 16}).Index()], a);
    EXPECT_EQ(CheckUnitInvariants(fort), "");

    // Taking the link out splits the group.
    Destroy(a, 0, 0, 0, 0);
    EXPECT_EQ(CheckUnitInvariants(fort), "");
    // Without the link, large, b and c each stand alone, which makes three groups.
    EXPECT_EQ(fort->unitGroups->count, 3u);
    EXPECT_NE(b->energyGroup, large->energyGroup);
    Destroy(large, 0, 0, 0, 0);
    Destroy(b, 0, 0, 0, 0);
    Destroy(c, 0, 0, 0, 0);
    EXPECT_EQ(CheckUnitInvariants(fort), "");
    for (FortUnit* u : fort->occupancy) EXPECT_EQ(u, nullptr);
}

TEST_F(FortUnitTest, OutlineCellsAreMarkedAndFreed) {
    Fort* fort = game_.BringIntoPlay(kField, 12, 14);
    ASSERT_NE(fort, nullptr);
    const FootprintPair withOutline[] = {{0x88, 0x09}, {0x89, 0x40}, {0x87, 0x40}};
    // Replaces the small unit's footprint for this test only: one body cell with an outline cell
    // on either side of it.
    ASSERT_TRUE(SetFootprintPairs(test::kTestSmallUnitFootprint, withOutline, 3));
    FortUnit* u = Build(fort, test::kTestUnitSmall, {16, 16});
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(CheckUnitInvariants(fort), "");
    // Both side cells refuse placement although no unit holds them, so occupancy alone does not
    // tell whether a cell is free to build on.
    EXPECT_TRUE(fort->Cell({17, 16}) & kHexPlacementBlocked);
    EXPECT_TRUE(fort->Cell({15, 16}) & kHexPlacementBlocked);
    EXPECT_EQ(fort->occupancy[(HexPos{17, 16}).Index()], nullptr);
    EXPECT_FLOAT_EQ(fort->heightGrid[(HexPos{16, 16}).Index()], 0.5f);
    Destroy(u, 0, 0, 0, 0);
    EXPECT_FALSE(fort->Cell({17, 16}) & kHexPlacementBlocked);
    EXPECT_FALSE(fort->Cell({15, 16}) & kHexPlacementBlocked);
    // The height of 0.5 set by the build has to go back to 0, or the empty cell would keep the
    // height of a unit that is gone.
    EXPECT_EQ(fort->heightGrid[(HexPos{16, 16}).Index()], 0.0f);
    EXPECT_EQ(CheckUnitInvariants(fort), "");
}

TEST_F(FortUnitTest, CompleteAtOnceOrUnderConstruction) {
    // A unit is complete at once when grow is 0, when the build time is 0, or when the builder is
    // open, except in a non-zero mode without reset. The fifth row is that exception and the sixth
    // shows reset lifting it.
    struct Case {
        int grow;
        float buildTime;
        bool builderOpen;
        uint8_t builderMode, builderReset;
        bool complete;
    } cases[] = {{1, 10.0f, false, 0, 0, false}, {0, 10.0f, false, 0, 0, true}, {1, 0.0f, false, 0, 0, true},
                 {1, 10.0f, true, 0, 0, true},   {1, 10.0f, true, 1, 0, false},  {1, 10.0f, true, 1, 1, true}};
    for (const Case& c : cases) {
        Fort* fort = game_.BringIntoPlay({"o"}, 16, 16);
        ASSERT_NE(fort, nullptr);
        UnitType* type = UnitTypeAt(test::kTestUnitSmall);
        type->buildTime = c.buildTime;
        type->energyCapacity[0] = 40.0f;
        type->energyFillImmediate = 0.5f;
        type->scaleRangeFactor = 2.0f;
        FortBuilder builder;
        builder.mode = c.builderMode;
        builder.reset = c.builderReset;
        // The global points at a local of this loop pass. It is set only around the build and
        // cleared before the next ASSERT could leave the test.
        if (c.builderOpen) TheFortBuilder = &builder;
        FortUnit* u = Build(fort, test::kTestUnitSmall, {16, 16}, 0, c.grow);
        TheFortBuilder = nullptr;
        ASSERT_NE(u, nullptr);
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(u->complete, c.complete ? 1u : 0u);
        EXPECT_EQ(u->underConstruction, c.complete ? 0u : 1u);
        EXPECT_FLOAT_EQ(u->scale[0], c.complete ? 2.0f : 0.0f);
        // A finished unit starts with 40 x 0.5 = 20 energy; one under construction starts with
        // none. Hit points are full in both cases, as the next check shows.
        EXPECT_FLOAT_EQ(u->energyLevel, c.complete ? 20.0f : 0.0f);
        EXPECT_FLOAT_EQ(u->hitPoints, test::kTestUnitHitPoints);
        EXPECT_EQ(u->energyPriority, 5u);
        EXPECT_TRUE(u->stateFlags & kUnitStateBuilt);
        Destroy(u, 0, 0, 0, 0);
        fort->ResetFort();
    }
}

TEST_F(FortUnitTest, AUnitStandsOnItsCellAtEveryFacing) {
    Fort* fort = game_.BringIntoPlay(kField, 12, 14);
    ASSERT_NE(fort, nullptr);
    UnitType* type = UnitTypeAt(test::kTestUnitSmall);
    type->buildTime = 10.0f;
    type->scaleRangeFactor = 2.0f;
    type->modelAngleOffset = 0.25f;
    const float offset[3] = {0.75f, 0.5f, -0.25f};
    for (int k = 0; k < 3; ++k) type->modelOffset[k] = offset[k];
    const HexPos at{15, 15};
    const HexCentre c = HexCellCentre(at);
    // A centre at 0 would hide the mistake this test looks for, a cell centre that is scaled or
    // turned along with the model offset.
    ASSERT_NE(c.x, 0.0f);
    ASSERT_NE(c.z, 0.0f);
    struct Case {
        int facing;
        int grow;  // 1: under construction, drawn at scale 0
    } cases[] = {{0, 0}, {2, 0}, {5, 0}, {2, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(&k - cases);
        FortUnit* u = Build(fort, test::kTestUnitSmall, at, k.facing, k.grow);
        ASSERT_NE(u, nullptr);
        // Elements 12 to 14 are the position and the upper three rows hold the turned and scaled
        // axes.
        const Matrix4& m = u->localMatrix;
        // The model offset is turned and scaled with the model's own axes;
        // the cell centre is not.
        float turned[3] = {};
        for (int axis = 0; axis < 3; ++axis)
            for (int row = 0; row < 3; ++row) turned[axis] += offset[row] * m.m[4 * row + axis];
        EXPECT_NEAR(m.m[12], c.x + turned[0], 1e-4f);
        EXPECT_NEAR(m.m[13], turned[1], 1e-4f);
        EXPECT_NEAR(m.m[14], c.z + turned[2], 1e-4f);
        // Under construction the scale is 0, so the offset shrinks to nothing and the unit stands
        // exactly on the cell centre.
        const float size = k.grow ? 0.0f : 2.0f;
        EXPECT_NEAR(m.m[5], size, 1e-6f);
        EXPECT_NEAR(turned[1], offset[1] * size, 1e-6f);
        // Each facing is a sixth of a turn, added to a half turn and the type's own angle. Facing
        // 2 gives 3.142 + 0.25 + 2.094 = 5.486, and 2 x cos of that is about 1.40.
        const float yaw = kPi + 0.25f + float(k.facing) * kPi / 3.0f;
        EXPECT_NEAR(m.m[0], size * std::cos(yaw), 2e-3f);
        // The base frame stands on the cell centre itself.
        EXPECT_NEAR(u->baseMatrix.m[12], c.x, 1e-4f);
        EXPECT_NEAR(u->baseMatrix.m[13], 0.0f, 1e-6f);
        EXPECT_NEAR(u->baseMatrix.m[14], c.z, 1e-4f);
        Destroy(u, 0, 0, 0, 0);
    }
}

TEST_F(FortUnitTest, RefusalsTouchNoGrid) {
    Fort* fort = game_.BringIntoPlay(kField, 12, 14);
    ASSERT_NE(fort, nullptr);
    UnitType* type = UnitTypeAt(test::kTestUnitLarge);
    // Each row has one bad value: a facing above or below 0..5, a footprint number above or below
    // the table, or an anchor one past the last column, since the grid is 32 wide.
    struct Case {
        int facing;
        int16_t footprint;
        HexPos at;
    } cases[] = {{6, 50, {16, 16}}, {-1, 50, {16, 16}}, {0, 154, {16, 16}}, {0, -1, {16, 16}}, {0, 50, {32, 16}}};
    for (const Case& c : cases) {
        type->bodyFootprint = c.footprint;
        EXPECT_EQ(Build(fort, test::kTestUnitLarge, c.at, c.facing), nullptr);
        EXPECT_EQ(fort->units->count, 0);
        for (FortUnit* u : fort->occupancy) EXPECT_EQ(u, nullptr);
    }
    // The type row is shared, so the last bad footprint has to be replaced before the same type is
    // built again below.
    type->bodyFootprint = test::kTestLargeUnitFootprint;
    // Cells off the grid are skipped, never written.
    Fort* edge = game_.BringIntoPlay({"o o", " o o"}, 0, 0);
    ASSERT_NE(edge, nullptr);
    FortUnit* corner = Build(edge, test::kTestUnitLarge, {0, 0});
    ASSERT_NE(corner, nullptr);
    // Of the seven cells around (0, 0) only the centre, (1, 0) and (0, 1) lie on the grid. The
    // unit is still accepted, with the shorter body list.
    EXPECT_EQ(corner->body->count, 3u);
    EXPECT_EQ(CheckUnitInvariants(edge), "");
    Destroy(corner, 0, 0, 0, 0);
}

TEST_F(FortUnitTest, ASixtyFifthUnitIsRefusedBeforeAnyGrid) {
    test::AsciiRows rows;
    // Nine rows of eight give 72 cells. The 64 units fill rows 12 to 19, so (12, 20) is free and
    // only the unit limit can refuse the last build.
    for (int y = 0; y < 9; ++y) rows.push_back(std::string(y & 1 ? " " : "") + "o o o o o o o o");
    Fort* fort = game_.BringIntoPlay(rows, 12, 12);
    ASSERT_NE(fort, nullptr);
    for (uint32_t i = 0; i < 64; ++i) ASSERT_NE(Build(fort, test::kTestUnitSmall, {12 + i % 8, 12 + i / 8}), nullptr);
    EXPECT_EQ(Build(fort, test::kTestUnitSmall, {12, 20}), nullptr);
    EXPECT_EQ(fort->occupancy[(HexPos{12, 20}).Index()], nullptr);
    EXPECT_EQ(fort->units->count, 64);
    EXPECT_EQ(CheckUnitInvariants(fort), "");
}

TEST_F(FortUnitTest, LossesBookStatisticsOrdersAndSalvage) {
    test::CallRecorder recorder;
    Fort* fort = game_.BringIntoPlay(kField, 12, 14);
    ASSERT_NE(fort, nullptr);
    UnitType* small = UnitTypeAt(test::kTestUnitSmall);
    // One drop is expected for each kind with salvage, whatever the amount: crystal at 3 and rock
    // at 1 give one drop each, and ore at 0 gives none.
    small->salvage[0] = 3.0f;
    small->salvage[2] = 1.0f;
    FortUnit* u = Build(fort, test::kTestUnitSmall, {16, 16});
    ASSERT_NE(u, nullptr);
    u->lastAttacker = 4;
    // Lost, no crater, rebuild and refund. The loss flag is what leads to statistics, salvage and
    // a rebuild order; the last case in this test shows the same flags without it.
    Destroy(u, 1, 0, 1, 1);
    EXPECT_EQ(fort->buildOrderCount, 1);
    EXPECT_TRUE(fort->Cell({16, 16}) & kHexBuildQueueMark);
    EXPECT_EQ(fort->lastAttacker, 4);
    // Slot 0 lost one unit of its hit points; attacker 4 is nobody.
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, 0, 4), 1);
    // Column 4 counts lost units and column 5 adds up their hit points.
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, 0, 5), int32_t(test::kTestUnitHitPoints));
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, 0, 0), 0);
    EXPECT_EQ(recorder.Count("SpawnResourceDrop:crystal"), 1);
    EXPECT_EQ(recorder.Count("SpawnResourceDrop:ore"), 0);
    EXPECT_EQ(recorder.Count("SpawnResourceDrop:rock"), 1);
    EXPECT_EQ(recorder.Count("SpawnRandomDebris"), 1);

    // A full order table records no order (and marks no cell).
    fort->buildOrderCount = kFortBuildOrderCapacity;
    u = Build(fort, test::kTestUnitSmall, {17, 17});
    Destroy(u, 1, 0, 1, 1);
    EXPECT_EQ(fort->buildOrderCount, kFortBuildOrderCapacity);
    EXPECT_FALSE(fort->Cell({17, 17}) & kHexBuildQueueMark);
    fort->buildOrderCount = 1;

    // Tech level 11 or more never leaves an order.
    small->techLevel = 11.0f;
    u = Build(fort, test::kTestUnitSmall, {18, 16});
    Destroy(u, 1, 0, 1, 1);
    EXPECT_EQ(fort->buildOrderCount, 1);
    EXPECT_FALSE(fort->Cell({18, 16}) & kHexBuildQueueMark);

    // No loss: the cost comes back, no marks, no statistics.
    const float crystal = fort->crystal;
    u = Build(fort, test::kTestUnitSmall, {20, 16});
    Destroy(u, 0, 0, 1, 1);
    EXPECT_FLOAT_EQ(fort->crystal, crystal + 1.0f);
    EXPECT_FALSE(fort->Cell({20, 16}) & kHexBuildQueueMark);
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, 0, 4), 3);  // the three losses above, none for this one
    EXPECT_EQ(CheckUnitInvariants(fort), "");
}

// The player's fortress row takes unit rows only while its flag 2 is set;
// a lost unit's rebuild order shows as a maintained-unit row under it.
TEST_F(FortUnitTest, TheTreeTakesUnitRowsByItsFlagAndShowsRebuildOrders) {
    Fort* fort = game_.BringIntoPlay(kField, 12, 14);
    ASSERT_NE(fort, nullptr);
    fort->x = 800.0f;
    fort->heading = 1.1f;
    PlayerView view;
    view.followed = view.home = fort;
    // The global points at a local view and must be cleared before the test ends, as the last
    // lines do.
    CurrentPlayerView = &view;
    // The roots have to exist before the fortress's rows can be hung under them; the second call
    // fills attachments[0], which is read next.
    BuildMenuTreeRoots(0);
    AddFortNodesToMenuTree(fort);
    MenuTreeItem* row = fort->attachments[0];
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->flags & kTreeDerived2);
    FortUnit* listed = Build(fort, test::kTestUnitSmall, {16, 16});
    ASSERT_NE(listed, nullptr);
    EXPECT_NE(listed->treeNode, nullptr);
    // Only this one bit is cleared, so the row keeps its place in the tree while new units get no
    // row of their own.
    row->flags &= ~uint32_t(kTreeDerived2);
    FortUnit* unlisted = Build(fort, test::kTestUnitSmall, {18, 16});
    ASSERT_NE(unlisted, nullptr);
    EXPECT_EQ(unlisted->treeNode, nullptr);
    row->flags |= kTreeDerived2;
    // Lost with a rebuild order: the order carries its row in the tree.
    Destroy(listed, 1, 0, 1, 1);
    ASSERT_EQ(fort->buildOrderCount, 1);
    MenuTreeItem* marker = fort->buildOrders[0].marker;
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(MaintainedUnitEntryIndex(marker), 0);
    // Climbs from the marker towards the root. Meeting the root before the fortress row trips the
    // ASSERT, so passing means the marker lies somewhere below that row.
    for (MenuTreeItem* p = marker->parent; p && p != row; p = p->parent) ASSERT_NE(p->parent, nullptr);
    // Another fortress's lost unit leaves an order without a row.
    Fort* other = game_.BringIntoPlay(kField, 12, 14);
    ASSERT_NE(other, nullptr);
    FortUnit* theirs = Build(other, test::kTestUnitSmall, {16, 16});
    ASSERT_NE(theirs, nullptr);
    Destroy(theirs, 1, 0, 1, 1);
    ASSERT_EQ(other->buildOrderCount, 1);
    EXPECT_EQ(other->buildOrders[0].marker, nullptr);
    Destroy(unlisted, 0, 0, 0, 0);
    // The queue is cleared while the tree still exists, because its orders point at rows in that
    // tree; the tree goes next and the view last.
    ClearBuildQueue(fort);
    DestroyMenuTreeRoots();
    CurrentPlayerView = nullptr;
}

TEST_F(FortUnitTest, ALostCommandUnitBooksItsLevelAndLeavesNoOrder) {
    Fort* fort = game_.BringIntoPlay(kField, 12, 14);
    ASSERT_NE(fort, nullptr);
    // The row two past the level 8 command type stands for level 10, which is where the 10 in the
    // statistics check comes from.
    FortUnit* command = Build(fort, test::kTestUnitCommand8 + 2, {16, 16});
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(fort->commandUnit, command);
    Destroy(command, 1, 0, 1, 1);
    EXPECT_EQ(fort->commandUnit, nullptr);
    // The rebuild flag was set, yet a command unit leaves no order; its hit points are not booked
    // in column 5 either.
    EXPECT_EQ(fort->buildOrderCount, 0);
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, 0, 4), 1);
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, 0, 7), 10 - 7) << "the command level";
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, 0, 5), 0);
}

// The blast share goes to the present neighbours in their order; each one
// after the first also gets the share carried from the one before.
TEST_F(FortUnitTest, BlastSharesGoRoundTheCells) {
    Fort* fort = game_.BringIntoPlay({"# # #", " # o #", "# # #"}, 15, 15);
    ASSERT_NE(fort, nullptr);
    FortUnit* u = Build(fort, test::kTestUnitSmall, {16, 16});
    ASSERT_NE(u, nullptr);
    Destroy(u, 1, 1, 0, 0, 600.0f);  // share 480 / 6 = 80
    // Reads the hit points packed into a cell; the cells around the unit start at 200.
    auto hp = [&](uint32_t x, uint32_t y) { return HexHitPoints(fort->Cell({x, y})); };
    // Four fifths of 600 is 480, or 80 for each of six sides. W is first and has nothing carried
    // to it, so it loses 80; the next ones lose their own 80 and the 80 handed on, 160 in all.
    EXPECT_EQ(hp(15, 16), 200u - 80u);  // W
    EXPECT_EQ(hp(15, 15), 200u - 160u);
    EXPECT_EQ(hp(16, 15), 200u - 160u);
    EXPECT_EQ(hp(17, 16), 200u - 160u);
    EXPECT_EQ(hp(16, 17), 200u - 160u);
    EXPECT_EQ(hp(15, 17), 200u - 160u);
}

// A cell without present neighbours passes its six shares to the next.
TEST_F(FortUnitTest, AnIsolatedCellPassesItsSharesOn) {
    const FootprintPair apart[] = {{0x88, 0x01}, {0x8a, 0x01}};  // (0, 0) and (2, 0)
    ASSERT_TRUE(SetFootprintPairs(test::kTestSmallUnitFootprint, apart, 2));
    Fort* fort = game_.BringIntoPlay({". # # .", ". . o #", ". # # ."}, 14, 15);
    ASSERT_NE(fort, nullptr);
    FortUnit* u = Build(fort, test::kTestUnitSmall, {14, 16});
    ASSERT_NE(u, nullptr);
    // The divisor of the share is cells times six sides, so the figures below hold only if both
    // cells were really taken.
    ASSERT_EQ(u->body->count, 2u);
    // Four fifths of 120 is 96, split over 2 x 6 sides. All six sides of (14, 16) are empty, which
    // gives the 48 that travels on to the second cell.
    Destroy(u, 1, 1, 0, 0, 120.0f);  // share 96 / 12 = 8
    auto hp = [&](uint32_t x, uint32_t y) { return HexHitPoints(fort->Cell({x, y})); };
    // (14, 16): 48 carried; (16, 16): W absent (+8), NW gets 56 + 8.
    EXPECT_EQ(hp(15, 15), 200u - 64u);
    EXPECT_EQ(hp(16, 15), 200u - 16u);
    EXPECT_EQ(hp(17, 16), 200u - 16u);
}

// With no listed cells there is no blast (and no division by zero).
TEST_F(FortUnitTest, NoListedCellsNoBlast) {
    Fort* fort = game_.BringIntoPlay({"# # #", " # o #", "# # #"}, 15, 15);
    ASSERT_NE(fort, nullptr);
    FortUnit* holder = Build(fort, test::kTestUnitSmall, {16, 16});
    // Built on a cell that is already held, so it is accepted with an empty body list, which is
    // what this case needs.
    FortUnit* empty = Build(fort, test::kTestUnitSmall, {16, 16});
    ASSERT_TRUE(holder && empty);
    ASSERT_EQ(empty->body->count, 0u);
    Destroy(empty, 1, 1, 0, 0, 600.0f);
    // Full hit points in spite of a blast of 600: with no cells there are no sides to share it
    // among.
    EXPECT_EQ(HexHitPoints(fort->Cell({15, 16})), 200u);
    EXPECT_EQ(CheckUnitInvariants(fort), "");
}

TEST_F(FortUnitTest, ValuesFromTheTypeWithInversesOfZeroAsZero) {
    Fort* fort = game_.BringIntoPlay({"o"}, 16, 16);
    ASSERT_NE(fort, nullptr);
    UnitType* type = UnitTypeAt(test::kTestUnitSmall);
    // The values are taken over while the unit is built, so the type has to be changed before
    // Build.
    type->maxHitPoints = 0.0f;
    type->generation[0] = 4.0f;
    type->partTableRow = 4;
    FortUnit* u = Build(fort, test::kTestUnitSmall, {16, 16}, 3);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->inverseMaxHitPoints, 0.0f);
    // 1 / 4 for a generation of 4. A value of 0 gives 0 in place of an infinite inverse, so later
    // products stay finite.
    EXPECT_FLOAT_EQ(u->rampedInverses[3], 0.25f);
    EXPECT_EQ(u->rampedInverses[4], 0.0f);
    EXPECT_FLOAT_EQ(u->partValues[2], kUnitPartTable[4][2]);
    EXPECT_FLOAT_EQ(u->facing, UnitFacingAngle(3));
    EXPECT_EQ(u->facingIndex, 3u);
    EXPECT_EQ(u->typeIndex, test::kTestUnitSmall);
    Destroy(u, 0, 0, 0, 0);
    // A part-table row outside the table gives no values.
    type->partTableRow = 9;
    u = Build(fort, test::kTestUnitSmall, {16, 16});
    for (float v : u->partValues) EXPECT_EQ(v, 0.0f);
    Destroy(u, 0, 0, 0, 0);
}

TEST(UnitPartTable, RowsHoldSeventeenFractions) {
    for (int r = 0; r < kUnitPartTableRows; ++r)
        for (int c = 0; c < kUnitPartColumns; ++c) {
            EXPECT_GE(kUnitPartTable[r][c], 0.0f);
            EXPECT_LE(kUnitPartTable[r][c], 1.0f);
            // Row 0 has to stay all zero, so a type that uses it starts with every part at 0.
            if (r == 0) {
                EXPECT_EQ(kUnitPartTable[r][c], 0.0f);
            }
        }
}

TEST(FortUnit, OccupiesItsBodyCellsAndLeavesThemWhenDestroyed) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". o o o", " o o o o", ". o o o"}, 14, 15);
    ASSERT_NE(fort, nullptr);
    auto* large = new FortUnit;
    const HexPos at{16, 16};
    ASSERT_EQ(BuildFortUnit(large, fort, fort, &at, 0, UnitTypeAt(test::kTestUnitLarge), 1, nullptr), 1);
    EXPECT_EQ(large->body->count, 7u);
    EXPECT_FLOAT_EQ(large->hitPoints, test::kTestLargeUnitHitPoints);
    for (int k = 0; k < kHexDirectionCount; ++k) EXPECT_EQ(fort->UnitAt(StepHexDirection(at, k)), large);
    // A cell already carrying a unit stays with it.
    auto* small = new FortUnit;
    // (17, 16) already belongs to the large unit. The build still reports 1, and the small unit is
    // listed without any cells.
    const HexPos next{17, 16};
    ASSERT_EQ(BuildFortUnit(small, fort, fort, &next, 0, UnitTypeAt(test::kTestUnitSmall), 1, nullptr), 1);
    EXPECT_EQ(small->body->count, 0u);
    EXPECT_EQ(fort->UnitAt(next), large);
    large->lossFlag = 0;
    DiscardFortUnit(large);
    for (int k = 0; k < kHexDirectionCount; ++k) EXPECT_EQ(fort->UnitAt(StepHexDirection(at, k)), nullptr);
    // The small unit is the one left. It held no cells, so removing the large one leaves all six
    // of them empty; the freed cell does not pass to it.
    EXPECT_EQ(fort->units->count, 1);
}

TEST(FortUnit, AFullUnitArrayTakesNoMore) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({}, 0, 0);
    ASSERT_NE(fort, nullptr);
    for (int i = 0; i < kFortUnitCapacity; ++i) {
        auto* unit = new FortUnit;
        // The units fill the first two rows of 32, and none of these cells is part of the
        // fortress, which is no reason for refusal.
        const HexPos at{uint32_t(i % 32), uint32_t(i / 32)};
        ASSERT_EQ(BuildFortUnit(unit, fort, fort, &at, 0, UnitTypeAt(test::kTestUnitSmall), 1, nullptr), 1);
    }
    // May live on the stack because the build is refused and the fortress keeps no pointer to it.
    FortUnit extra;
    const HexPos at{5, 20};
    EXPECT_EQ(BuildFortUnit(&extra, fort, fort, &at, 0, UnitTypeAt(test::kTestUnitSmall), 1, nullptr), 0);
    EXPECT_EQ(fort->units->count, kFortUnitCapacity);
    EXPECT_EQ(fort->UnitAt(at), nullptr);
}

TEST(FortUnit, SideIdRuleAndRemovalRequest) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o"}, 14, 16, kFortPresent, 1);
    ASSERT_NE(fort, nullptr);
    auto* unit = new FortUnit;
    const HexPos at{16, 16};
    ASSERT_EQ(BuildFortUnit(unit, fort, fort, &at, 0, UnitTypeAt(test::kTestUnitSmall), 1, nullptr), 1);
    EXPECT_EQ(unit->ownerSlot, 1);
    unit->NoteAttacker(3);
    EXPECT_EQ(unit->lastAttacker, 3);
    // The unit's own side is 1. Exactly 30000 ms after another side's attack it still may not
    // replace that attacker; one millisecond later it may.
    FortGameFixture::SetTime(test::kTestGameStartMs + 30000);
    unit->NoteAttacker(1);
    EXPECT_EQ(unit->lastAttacker, 3);
    FortGameFixture::SetTime(test::kTestGameStartMs + 30001);
    unit->NoteAttacker(1);
    EXPECT_EQ(unit->lastAttacker, 1);
    // Set beforehand, so the last check can tell a flag that was left alone from one that was
    // cleared.
    unit->refundFlag = 1;
    // Only notes the request and its flags. The unit is not destroyed here, which is why its
    // fields can still be read below.
    unit->RequestRemoval(1, 0, 1);
    EXPECT_EQ(unit->removalRequested, 1u);
    EXPECT_EQ(unit->lossFlag, 1u);
    EXPECT_EQ(unit->craterFlag, 0u);
    EXPECT_EQ(unit->rebuildFlag, 1u);
    EXPECT_EQ(unit->refundFlag, 1u);  // left as it was
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST(FortUnitRestore, ARestoredUnitClaimsItsCellsAndKeepsTheSavedFields) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". o o o", " o o o o", ". o o o"}, 14, 15);
    ASSERT_NE(fort, nullptr);
    FortUnitSaveRecord record;
    record.typeIndex = test::kTestUnitLarge;
    // Both cell coordinates share one number, 16 bits each.
    record.cell = 16u | (16u << 16);
    record.facingIndex = 2;
    record.hitPoints = 33.0f;
    record.lastAttacker = 5;
    auto* unit = new FortUnit;
    // The restored unit claims its cells from the type's footprint, as a built one does; the
    // record carries only the anchor and the facing.
    ASSERT_EQ(RestoreFortUnit(unit, fort, record), 1);
    EXPECT_EQ(unit->body->count, 7u);
    EXPECT_FLOAT_EQ(unit->hitPoints, 33.0f);
    // What the record leaves out comes from the type, as for a built unit
    // (the unit list's health gauge reads it).
    ASSERT_GT(unit->type->maxHitPoints, 0.0f);
    EXPECT_FLOAT_EQ(unit->inverseMaxHitPoints, 1.0f / unit->type->maxHitPoints);
    EXPECT_EQ(unit->lastAttacker, 5);
    EXPECT_EQ(unit->facingIndex, 2u);
    EXPECT_FLOAT_EQ(unit->facing, UnitFacingAngle(2));
    EXPECT_EQ(unit->local, 1u);
    EXPECT_EQ(fort->UnitAt({16, 16}), unit);
    EXPECT_EQ(fort->units->count, 1);
    // A record naming no type, or a facing outside 0..5, restores nothing.
    FortUnit refused;
    // The count is the first index past the last type, so it tests the exact limit.
    record.typeIndex = kUnitTypeCount;
    EXPECT_EQ(RestoreFortUnit(&refused, fort, record), 0);
    // A valid type again, so that only the facing can be the reason for the second refusal.
    record.typeIndex = test::kTestUnitSmall;
    record.facingIndex = 7;
    EXPECT_EQ(RestoreFortUnit(&refused, fort, record), 0);
    EXPECT_EQ(fort->units->count, 1);
    // The interface forgets a destroyed current unit.
    CurrentUnit = unit;
    unit->lossFlag = 0;
    DiscardFortUnit(unit);
    // A pointer left here would name a unit that no longer exists.
    EXPECT_EQ(CurrentUnit, nullptr);
}

}  // namespace
}  // namespace velmora
