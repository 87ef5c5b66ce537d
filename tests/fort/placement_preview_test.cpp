// The placement preview: the frame the overlay is drawn through, the arc
// and arrow drawn through it, and the units a new unit would stand next to.
#include "fort/placement_preview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fort/fort.h"
#include "game/player_view.h"
#include "game/unit_type.h"
#include "gameui/view_input.h"
#include "gameui/overlay/overlay_arcs.h"
#include "gameui/overlay/polar_line.h"
#include "platform/trig/fast_trig.h"
#include "render/math/view_matrices.h"
#include "support/fort/fort_game_fixture.h"
#include "unit/footprint.h"
#include "unit/fort_unit.h"

namespace velmora {
namespace {

using test::FortGameFixture;

std::vector<Matrix4>& Frames() {
    static std::vector<Matrix4> frames;
    return frames;
}
void Record(const Matrix4& m, const float*, float, float, float, float, uint8_t, const ClipRect&) {
    Frames().push_back(m);
}

// A footprint of its own: the anchor's body cell and an outline cell two
// hexes east.
constexpr int kPreviewFootprint = 100;

class PlacementPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        const FootprintPair pairs[] = {{0x88, 1}, {0x8A, kFootprintOutline}};
        ASSERT_TRUE(SetFootprintPairs(kPreviewFootprint, pairs, 2));
        type_ = UnitType{};
        type_.bodyFootprint = kPreviewFootprint;
        saved_ = DrawPolarLine;
        DrawPolarLine = Record;
        Frames().clear();
        savedView_ = ViewMatrix;
        savedProjection_ = ProjectionMatrix;
        ViewMatrix = ProjectionMatrix = kIdentityMatrix4;
        TheViewInput = ViewInputState{};
    }
    void TearDown() override {
        DrawPolarLine = saved_;
        ViewMatrix = savedView_;
        ProjectionMatrix = savedProjection_;
        TheViewInput = ViewInputState{};
        ResetFootprintPairs();
    }
    FortGameFixture game_;
    UnitType type_;
    decltype(DrawPolarLine) saved_ = nullptr;
    Matrix4 savedView_, savedProjection_;
};

TEST_F(PlacementPreviewTest, TheOverlayFrameStandsOnTheHexTurnedByTypeAndFacing) {
    Fort* fort = game_.BringIntoPlay({"o"}, 16, 16);
    ASSERT_NE(fort, nullptr);
    fort->transform = kIdentityMatrix4;
    fort->transform.m[12] = 100.0f, fort->transform.m[14] = -50.0f;
    const HexPos pos{18, 15};
    const HexCentre c = HexCellCentre(pos);
    const struct {
        float offset;
        int facing;
    } cases[] = {{0.0f, 0}, {0.5f, 1}, {-0.25f, 4}};
    for (const auto& k : cases) {
        type_.modelAngleOffset = k.offset;
        const Matrix4 m = PlacementOverlayMatrix(*fort, pos, k.facing, type_);
        const float angle = k.offset + kPi + float(k.facing) * kPi / 3.0f;
        // The frame's sine and cosine come from the fast tables.
        EXPECT_NEAR(m.m[0], std::cos(angle), 1e-3f) << k.facing;
        EXPECT_NEAR(std::fabs(m.m[2]), std::fabs(std::sin(angle)), 1e-3f) << k.facing;
        EXPECT_NEAR(m.m[5], 1.0f, 1e-6f);
        EXPECT_NEAR(m.m[12], c.x + 100.0f, 1e-4f);
        EXPECT_NEAR(m.m[13], 0.1f, 1e-6f);
        EXPECT_NEAR(m.m[14], c.z - 50.0f, 1e-4f);
    }
}

TEST_F(PlacementPreviewTest, TheOverlayDrawsTheArcAndTheArrowThroughThePlacementFrame) {
    Fort* fort = game_.BringIntoPlay({"o"}, 16, 16);
    ASSERT_NE(fort, nullptr);
    // A full ring of reach 40 (the arc's outer radius is the strength).
    type_.reachFactorOuter = 40.0f;
    type_.strength[0] = 40.0f;
    type_.arc[0][0] = 3.14f;
    type_.arc[2][0] = 3.14f;
    TheViewInput.previewFlag = 1;
    const HexPos pos{16, 16};
    DrawPlacementOverlay(fort, pos, 2, &type_, 0);
    const size_t both = Frames().size();
    ASSERT_GT(both, 3u);  // the arc's lines, then the arrow's three
    const Matrix4 expected = OverlayFrame(PlacementOverlayMatrix(*fort, pos, 2, type_));
    for (const Matrix4& m : Frames())
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m.m[i], expected.m[i]);
    Frames().clear();
    DrawPlacementOverlay(fort, pos, 2, &type_, kPlacementOverlayArrowOnly);
    EXPECT_EQ(Frames().size(), 3u);
    Frames().clear();
    DrawPlacementOverlay(fort, HexPos{40, 0}, 2, &type_, 0);  // off the grid
    DrawPlacementOverlay(nullptr, pos, 2, &type_, 0);
    EXPECT_TRUE(Frames().empty());
}

// Around the anchor (16, 16): a seven-hex unit covering its two upper
// neighbours (counted once) and a one-hex unit west of it are found; the
// one-hex unit east of the outline cell is not.
TEST_F(PlacementPreviewTest, TheLinkPreviewFindsEachNeighbourOfTheBodyCellsOnce) {
    Fort* fort = game_.BringIntoPlay({" o o u u o o o o",
                                      "o o u U u o o o",
                                      " o o u u o o o o",
                                      "o o u o o o u o",
                                      " o o o o o o o o"},
                                     13, 13);
    ASSERT_NE(fort, nullptr);
    const FortUnit* large = fort->UnitAt(HexPos{16, 14});
    const FortUnit* west = fort->UnitAt(HexPos{15, 16});
    const FortUnit* east = fort->UnitAt(HexPos{19, 16});
    ASSERT_TRUE(large && west && east);
    ASSERT_EQ(fort->UnitAt(HexPos{16, 15}), large);
    EXPECT_EQ(PreviewUnitLinks(fort, HexPos{16, 16}, 0, &type_), 2);
    EXPECT_EQ(TheUnitLinkPreview.unitCount, 2);
    // Nothing generated and nothing asked: the supply covers the demand.
    EXPECT_EQ(TheUnitLinkPreview.supply, 0);
    EXPECT_EQ(TheUnitLinkPreview.demand, 0);
    EXPECT_EQ(TheUnitLinkPreview.variant, 0.0f);
    // Turned half round the outline cell lies two hexes west; the body
    // cell's neighbours are the same two units.
    EXPECT_EQ(PreviewUnitLinks(fort, HexPos{16, 16}, 3, &type_), 2);
    // An empty corner finds nobody and publishes zeros.
    EXPECT_EQ(PreviewUnitLinks(fort, HexPos{20, 17}, 0, &type_), 0);
    EXPECT_EQ(TheUnitLinkPreview.unitCount, 0);
    EXPECT_EQ(PreviewUnitLinks(nullptr, HexPos{16, 16}, 0, &type_), 0);
}

}  // namespace
}  // namespace velmora
