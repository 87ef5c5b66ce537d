/*
 * Drives the placement test for a unit on a small fort and reads its three results: the return
 * value, the status of the cells in the two global previews, and the pending cost. Test fills the
 * previews, so it has to run before they are inspected or drawn. Later tests hand the drawing
 * functions a stack model through the global model tables and look at the instances that land in
 * the render buckets. Those tables are put back before the model goes out of scope.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fort/fort.h"
#include "fort/fort_flags.h"
#include "fort/hex_geometry.h"
#include "game/game_clock.h"
#include "game/hex_cells.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "gameui/menu_tree.h"
#include "gameui/overlay/hex_quads.h"
#include "render/model/model_records.h"
#include "render/model/model_slots.h"
#include "render/services/fort_render_services.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "platform/base/grow_array.h"
#include "render/buckets/render_buckets.h"
#include "render/instance/model_instance.h"
#include "render/math/matrix4.h"
#include "unit/footprint.h"
#include "unit/fort_unit.h"

namespace velmora {
namespace {

constexpr uint32_t kTakesUnits = 0x800;

// Statuses come in preview order, which is the order of the footprint's pairs.
std::vector<int32_t> Statuses(const FootprintPreview& p) {
    std::vector<int32_t> s;
    for (int i = 0; i < p.count; ++i) s.push_back(p.cells[i].status);
    return s;
}

class PlacementTest : public ::testing::Test {
protected:
    // Puts the fort in a state where a placement succeeds: flags set, 10 of each resource, a wide
    // build radius, and no builder command, pending placement or cooldown. Each test then spoils
    // one condition. The map's first column is x = 12 and its first row y = 15, so the hexes of
    // row 16 are x 14 to 16.
    void SetUp() override {
        ResetFootprintPairs();
        BuildHexDistanceOrder();
        fort_ = game_.BringIntoPlay({". . o o o # .", " . . o o o . .", ". . o o o . ."}, 12, 15);
        ASSERT_NE(fort_, nullptr);
        // Units may be placed, and hexes built under them.
        fort_->effectiveFlags |= kTakesUnits | kFortMayBuildHexes;
        fort_->crystal = fort_->ore = fort_->rock = 10.0f;
        fort_->defaultBuildRadius = 20.0f;
        fort_->buildRadiusSource = &fort_->defaultBuildRadius;
        fort_->builderCommand = fort_->builderCooldown = 0;
        fort_->placementState = fort_->placementCooldown = 0;
        small_ = UnitTypeAt(test::kTestUnitSmall);
    }
    void TearDown() override { ResetFootprintPairs(); }
    // Returns 1 when the unit fits. The previews and pending cost are overwritten by the next
    // call, so check them before calling again.
    int Test(HexPos at, int buildHexes = 0, int facing = 0) {
        return TestUnitPlacement(fort_, &at, facing, small_, buildHexes, 0);
    }

    test::FortGameFixture game_;
    Fort* fort_ = nullptr;
    UnitType* small_ = nullptr;
};

TEST_F(PlacementTest, StatusOfABodyCell) {
    // A unit on (15, 16) for the occupied case.
    auto* standing = new FortUnit;
    const HexPos taken{15, 16};
    ASSERT_EQ(BuildFortUnit(standing, fort_, fort_, &taken, 0, small_, 0, nullptr), 1);
    // The two absent cells differ in their surroundings: (17, 16) borders the hex at (16, 16),
    // while (22, 16) has no hex beside it. That is why just the first can be built, at 1 crystal
    // for the unit and 1 for its hex.
    struct Case {
        HexPos at;
        int buildHexes;
        int result;
        int32_t status;
        float crystal;  // the pending cost: the unit, plus any hex built for it
    } cases[] = {
        {{14, 16}, 0, 1, kPlacementFits, 1.0f},     // a free hex
        {{15, 16}, 0, 0, kPlacementRefused, 1.0f},  // a unit stands there
        {{17, 15}, 0, 0, kPlacementRefused, 1.0f},  // fortified
        {{17, 16}, 0, 0, kPlacementRefused, 1.0f},  // absent, hexes not built
        {{17, 16}, 1, 1, kPlacementFits, 2.0f},     // absent, in range, next to a hex: the unit and its hex
        {{22, 16}, 1, 0, kPlacementRefused, 1.0f},  // absent, in range, alone: no hex counted
        {{32, 16}, 1, 0, kPlacementRefused, 1.0f},  // off the grid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << " build " << c.buildHexes);
        EXPECT_EQ(Test(c.at, c.buildHexes), c.result);
        EXPECT_EQ(Statuses(BodyFootprintPreview), std::vector<int32_t>{c.status});
        EXPECT_FLOAT_EQ(fort_->pendingCost[0], c.crystal);
    }
    // Out of range.
    fort_->defaultBuildRadius = 1.0f;
    // The same call fitted under a radius of 20, so the refusal comes from the radius of 1.
    EXPECT_EQ(Test({17, 16}, 1), 0);
    EXPECT_EQ(Statuses(BodyFootprintPreview), std::vector<int32_t>{kPlacementRefused});
    // Without the fortress's unit flag nothing fits.
    fort_->defaultBuildRadius = 20.0f;
    // The radius is restored first and (14, 16) is a free hex, which leaves the cleared flag as
    // the one cause of refusal.
    fort_->effectiveFlags &= ~kTakesUnits;
    EXPECT_EQ(Test({14, 16}), 0);
    EXPECT_EQ(Statuses(BodyFootprintPreview), std::vector<int32_t>{kPlacementRefused});
}

TEST_F(PlacementTest, OutlineCellsAreFreeOrTaken) {
    // A cell byte holds dx + 8 in its low half and dy + 8 in its high half: 0x88 is the anchor,
    // 0x89 the hex to its right, 0x87 the one to its left. Flag 0x40 marks an outline cell, and a
    // smaller non-zero flag a body cell.
    const FootprintPair pairs[] = {{0x88, 0x01}, {0x89, 0x40}, {0x87, 0x40}};
    ASSERT_TRUE(SetFootprintPairs(test::kTestSmallUnitFootprint, pairs, 3));
    // Anchor (16, 16): outline (17, 16) absent and free, (15, 16) a hex.
    EXPECT_EQ(Test({16, 16}), 0);
    EXPECT_EQ(Statuses(BodyFootprintPreview),
              (std::vector<int32_t>{kPlacementFits, kPlacementOutlineFree, kPlacementOutlineTaken}));
    // Hexes are not built in this call, so the body cell must already be a hex, while both outline
    // cells must not be.
    fort_->Cell({18, 17}) |= kHexPresent;  // anchor (18, 17) odd row: outlines (19, 17), (17, 17)
    fort_->Cell({17, 17}) &= ~kHexPresent;
    EXPECT_EQ(Test({18, 17}), 1);
    EXPECT_EQ(Statuses(BodyFootprintPreview),
              (std::vector<int32_t>{kPlacementFits, kPlacementOutlineFree, kPlacementOutlineFree}));
    fort_->Cell({19, 17}) |= kHexPlacementBlocked;  // another unit's outline
    EXPECT_EQ(Test({18, 17}), 0);
    // Index 1 is the second pair, 0x89, which falls on (19, 17).
    EXPECT_EQ(BodyFootprintPreview.cells[1].status, kPlacementOutlineTaken);
}

TEST_F(PlacementTest, BusyOrUnaffordableMarksEveryCell) {
    // Each row sets one obstacle and leaves the other four fields harmless, so a refusal on the
    // free hex (14, 16) can be traced to that obstacle. The unit costs 1 crystal, which makes 0.5
    // too little.
    struct Case {
        const char* what;
        uint32_t builderCommand;
        int32_t placementCooldown, placementState, builderCooldown;
        float crystal;
    } cases[] = {{"builder command", 2, 0, 0, 0, 10.0f},
                 {"placement cooldown", 0, 3, 0, 0, 10.0f},
                 {"placement pending", 0, 0, 1, 0, 10.0f},
                 {"builder cooldown", 0, 0, 0, 4, 10.0f},
                 {"too little crystal", 0, 0, 0, 0, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fort_->builderCommand = c.builderCommand;
        fort_->placementCooldown = c.placementCooldown;
        fort_->placementState = c.placementState;
        fort_->builderCooldown = c.builderCooldown;
        fort_->crystal = c.crystal;
        EXPECT_EQ(Test({14, 16}), 0);
        EXPECT_EQ(Statuses(BodyFootprintPreview), std::vector<int32_t>{kPlacementRefused});
    }
}

TEST_F(PlacementTest, AFortWithSixtyFourUnitsRefusesEveryPlacement) {
    for (int i = 0; i < kFortUnitCapacity; ++i) {
        auto* unit = new FortUnit;
        // Eight units to a row fill (0, 0) to (7, 7), far from the cell tested below, so the
        // refusal is due to their number and not to an occupied cell.
        const HexPos at{uint32_t(i % 8), uint32_t(i / 8)};
        ASSERT_EQ(BuildFortUnit(unit, fort_, fort_, &at, 0, small_, 0, nullptr), 1);
    }
    // Enlarged only after the 64 units were built with the one-cell footprint. With seven cells
    // the check shows that the whole footprint is refused, not just its anchor.
    small_->bodyFootprint = test::kTestLargeUnitFootprint;
    const HexPos at{13, 16};
    EXPECT_EQ(TestUnitPlacement(fort_, &at, 0, small_, 0, 0), 0);
    EXPECT_EQ(Statuses(BodyFootprintPreview), std::vector<int32_t>(7, kPlacementRefused));
}

TEST_F(PlacementTest, AreaCellsInsideAndOutside) {
    // This is an index into the area table, not a footprint number: entry 1 leads to footprint
    // 116.
    small_->areaFootprint = 1;  // "F_SA"
    EXPECT_EQ(Test({14, 16}), 1);
    ASSERT_GT(AreaFootprintPreview.count, 0);
    for (int32_t s : Statuses(AreaFootprintPreview)) EXPECT_EQ(s, kPlacementAreaInside);
    // At the corner some area cells leave the grid: code 4 and no placement.
    fort_->Cell({0, 0}) |= kHexPresent;
    EXPECT_EQ(Test({0, 0}), 0);
    bool outside = false;
    // Cells left of or above the grid stay in the preview with wrapped coordinates, which is why
    // InGrid can be asked about them.
    for (int i = 0; i < AreaFootprintPreview.count; ++i)
        outside |= !AreaFootprintPreview.cells[i].pos.InGrid() &&
                   AreaFootprintPreview.cells[i].status == kPlacementAreaOutside;
    EXPECT_TRUE(outside);
}

TEST_F(PlacementTest, PreviewHeightsFollowTheToggleAndTheSelectedPairBlinks) {
    small_->bodyFootprint = test::kTestLargeUnitFootprint;  // "F_3G": heights 0x0f, 0x11, 0x19
    CurrentPlayerView->footprintCodes = 0;
    Test({14, 16});
    ASSERT_EQ(BodyFootprintPreview.count, 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(BodyFootprintPreview.cells[i].height, 0.0f);
    CurrentPlayerView->footprintCodes = 1;
    CurrentPlayerView->footprintCell = 3;
    TheGameClock.frameCount = 8;  // low bits 0: shown
    Test({14, 16});
    ASSERT_EQ(BodyFootprintPreview.count, 7);
    EXPECT_FLOAT_EQ(BodyFootprintPreview.cells[3].height, FootprintHeight(0x19));
    EXPECT_FLOAT_EQ(BodyFootprintPreview.cells[0].height, FootprintHeight(0x0f));
    TheGameClock.frameCount = 10;  // low bits 2: the selected pair is left out
    Test({14, 16});
    // The hidden cell lowers the count from 7 to 6 instead of staying in the list with a mark.
    EXPECT_EQ(BodyFootprintPreview.count, 6);
    // The view is shared through a global pointer, so the toggle is switched off again before the
    // test ends.
    CurrentPlayerView->footprintCodes = 0;
}

TEST_F(PlacementTest, DrawingThePreview) {
    Test({14, 16});
    // The counter keeps running across draws, so only its growth is compared: one marker for each
    // cell of both previews.
    const int32_t before = WorldMarkerDrawCount();
    DrawFootprintMarkers(fort_);
    EXPECT_EQ(WorldMarkerDrawCount(), before + BodyFootprintPreview.count + AreaFootprintPreview.count);

    RenderBuckets buckets;
    // Without a model file the model is missing: nothing drawn.
    Model* const kept = UnitModelTable[small_->unitClass];  // the fixture's empty model
    // Both the slot and the file name are cleared, leaving neither a loaded model nor a file to
    // load one from.
    UnitModelTable[small_->unitClass] = nullptr;
    UnitModelBank[small_->unitClass].fileName = nullptr;
    EXPECT_EQ(DrawUnitPlacementPreview(fort_, &buckets, {14, 16}, 0, small_), 0);
    Model model;
    UnitModelTable[small_->unitClass] = &model;
    EXPECT_EQ(DrawUnitPlacementPreview(fort_, &buckets, {14, 16}, 2, small_), 1);
    // model lives on this stack frame, so the table must stop pointing at it before the test
    // returns.
    UnitModelTable[small_->unitClass] = kept;

    FortUnit unit;
    unit.fort = fort_;
    unit.type = small_;
    EXPECT_EQ(DrawUnitRangeMarker(&unit, &buckets, 5), 0);  // no marker model loaded
    EffectModelTable[kRangeMarkerModel] = &model;
    EXPECT_EQ(DrawUnitRangeMarker(&unit, &buckets, 5), 1);
    EffectModelTable[kRangeMarkerModel] = nullptr;
    ASSERT_NE(buckets.UnitBucket(small_->unitClass), nullptr);
    // Each draw function was called twice, once without a model; a count of 1 shows that the
    // failed call added nothing.
    EXPECT_EQ(buckets.UnitBucket(small_->unitClass)->count, 1);
    ASSERT_NE(buckets.EffectBucket(kRangeMarkerModel), nullptr);
    EXPECT_EQ(buckets.EffectBucket(kRangeMarkerModel)->count, 1);
}

TEST_F(PlacementTest, ThePreviewModelAndTheRangeMarkerStandOnTheirCell) {
    fort_->transform = kIdentityMatrix4;
    // Elements 12 to 14 hold the translation. With no rotation in the fort's transform, a model on
    // the cell must stand at the cell's centre plus 100 in x and minus 50 in z.
    fort_->transform.m[12] = 100.0f, fort_->transform.m[14] = -50.0f;
    small_->scaleRangeFactor = 2.0f;
    small_->modelAngleOffset = 0.25f;
    // Scaled by the factor of 2, this offset of 0.5 gives the height of 1.0 expected below.
    small_->modelOffset[1] = 0.5f;
    small_->firingRange[0] = 3.0f;
    const HexPos at{14, 15};
    const HexCentre c = HexCellCentre(at);
    // A centre at zero would hide a missing cell position, since the fort's translation alone
    // would then give the right answer.
    ASSERT_NE(c.x, 0.0f);
    ASSERT_NE(c.z, 0.0f);
    Model model;
    Model* const kept = UnitModelTable[small_->unitClass];
    UnitModelTable[small_->unitClass] = &model;
    EffectModelTable[kRangeMarkerModel] = &model;
    RenderBuckets buckets;
    // Turning the model, with its angle offset of 0.25 on top, must leave its position unchanged.
    for (int facing : {0, 2, 5}) {
        ASSERT_EQ(DrawUnitPlacementPreview(fort_, &buckets, at, facing, small_), 1) << facing;
        GrowArray* bucket = buckets.UnitBucket(small_->unitClass);
        ASSERT_NE(bucket, nullptr);
        // The bucket stores pointers, so ArrayAt gives the address of a pointer. The last element
        // is the instance just added, as the bucket grows with each round.
        const ModelInstance* preview = *static_cast<ModelInstance**>(ArrayAt(bucket, bucket->count - 1));
        EXPECT_NEAR(preview->world.m[12], c.x + 100.0f, 1e-4f) << facing;
        EXPECT_NEAR(preview->world.m[13], 1.0f, 1e-6f) << facing;  // the offset, scaled with the model
        EXPECT_NEAR(preview->world.m[14], c.z - 50.0f, 1e-4f) << facing;
    }
    FortUnit unit;
    unit.fort = fort_;
    unit.type = small_;
    // This unit was never built on the fort, so its cell position is filled in by hand.
    unit.cellPosition[0] = c.x;
    unit.cellPosition[2] = c.z;
    for (uint32_t frame : {0u, 37u}) {
        ASSERT_EQ(DrawUnitRangeMarker(&unit, &buckets, frame), 1);
        GrowArray* bucket = buckets.EffectBucket(kRangeMarkerModel);
        ASSERT_NE(bucket, nullptr);
        const ModelInstance* marker = *static_cast<ModelInstance**>(ArrayAt(bucket, bucket->count - 1));
        EXPECT_NEAR(marker->world.m[12], c.x + 100.0f, 1e-4f) << frame;
        EXPECT_NEAR(marker->world.m[13], 0.0f, 1e-6f) << frame;
        EXPECT_NEAR(marker->world.m[14], c.z - 50.0f, 1e-4f) << frame;
        // 3 times 10 gives 30, so the type's scale factor of 2 plays no part. Element 5 is the
        // vertical scale, which a turn about the vertical axis leaves alone, so it can be compared
        // at both frames.
        EXPECT_NEAR(marker->world.m[5], 30.0f, 1e-4f) << frame;  // ten times the firing range
    }
    EffectModelTable[kRangeMarkerModel] = nullptr;
    UnitModelTable[small_->unitClass] = kept;
}

}  // namespace
}  // namespace velmora
