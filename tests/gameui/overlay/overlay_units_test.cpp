/*
 * Captures what the unit overlays draw by pointing DrawPolarLine at RecordFramed, so arcs and
 * arrows can be checked as a list of matrices, angles, radii and colours without a canvas. The
 * fixture supplies a default unit and type, identity matrices and a recognisable colour table, and
 * restores the routine and the matrices afterwards. A test that draws again after something was
 * recorded clears the list first. The LinkVariants tests need none of this and check how a beam is
 * chosen and when none is placed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fort/hex_geometry.h"
#include "game/cursor_target.h"
#include "game/player_view.h"
#include "game/unit_type.h"
#include "gameui/view_input.h"
#include "platform/input/game_keys.h"
#include "gameui/draw2d/gui_colours.h"
#include "gameui/overlay/link_markers.h"
#include "gameui/overlay/overlay_arcs.h"
#include "gameui/overlay/polar_line.h"
#include "platform/trig/fast_trig.h"
#include "render/math/matrix4.h"
#include "render/math/view_matrices.h"
#include "unit/footprint.h"
#include "unit/fort_unit.h"
#include "unit/unit_overlay_values.h"

namespace velmora {
namespace {

struct FramedCall {
    Matrix4 frame;
    // The tests read a and b as the angles of the line's two ends, r and s as their radii.
    float a, r, b, s;
    uint8_t colour;
};
// RecordFramed is a free function and cannot reach the fixture, so the calls go into a shared
// static list. SetUp must empty it, or calls from an earlier test would be counted.
std::vector<FramedCall>& FramedCalls() {
    static std::vector<FramedCall> calls;
    return calls;
}
void RecordFramed(const Matrix4& m, const float*, float a, float r, float b, float s, uint8_t colour, const ClipRect&) {
    FramedCalls().push_back({m, a, r, b, s, colour});
}

class UnitOverlays : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = DrawPolarLine;
        DrawPolarLine = RecordFramed;
        FramedCalls().clear();
        savedView_ = ViewMatrix;
        savedProjection_ = ProjectionMatrix;
        ViewMatrix = kIdentityMatrix4;
        ProjectionMatrix = kIdentityMatrix4;
        // Entry i holds 100 + i, so a recorded colour shows which table entry was used.
        for (int i = 0; i < kGuiColourCount; ++i) GuiColours[i] = uint8_t(100 + i);
        CurrentPlayerView = &view_;
        type_ = UnitType{};
        type_.firingRange[0] = 0.5f;  // the healthy inner range
        type_.strength[0] = 40.0f;    // the healthy outer radius
        type_.arc[2][0] = 3.14f;      // a full circle
        type_.reachFactor = 1.0f;
        unit_.type = &type_;
        unit_.rampedValues[kRampFiringRange] = 1.0f;
        // Twice the type's 40, so a largest radius of 80 shows that the unit's own value was used,
        // and 40 the type's.
        unit_.rampedValues[kRampStrength] = 80.0f;
        unit_.rampedValues[12] = 3.14f;  // the unit's arc half-width
        TheViewInput = ViewInputState{};
    }
    void TearDown() override {
        DrawPolarLine = saved_;
        ViewMatrix = savedView_;
        ProjectionMatrix = savedProjection_;
        // view_ dies with the fixture, so the global pointer to it must be dropped here.
        CurrentPlayerView = nullptr;
        TheViewInput = ViewInputState{};
        // The arrow test installs footprint pairs in shared state; without this they would reach
        // later tests.
        ResetFootprintPairs();
    }
    float MaxRadius() const {
        float m = 0.0f;
        for (const FramedCall& c : FramedCalls()) m = std::max({m, c.r, c.s});
        return m;
    }
    PolarLineRoutine saved_ = nullptr;
    Matrix4 savedView_, savedProjection_;
    PlayerView view_;
    UnitType type_{};
    FortUnit unit_;
};

TEST_F(UnitOverlays, AUnitsArcUsesItsRangesAndIsScaledWhileUnderConstruction) {
    DrawUnitArcOverlay(&unit_);
    ASSERT_FALSE(FramedCalls().empty());
    EXPECT_FLOAT_EQ(MaxRadius(), 80.0f);
    EXPECT_FLOAT_EQ(FramedCalls().front().frame.m[0], 1.0f);
    for (const FramedCall& c : FramedCalls()) EXPECT_EQ(c.colour, GuiColours[5]);  // colour number 0

    FramedCalls().clear();
    unit_.underConstruction = 1;
    unit_.constructionProgress = 3.0f;
    type_.buildTime = 12.0f;
    DrawUnitArcOverlay(&unit_);
    ASSERT_FALSE(FramedCalls().empty());
    // 3 of 12 built gives 0.25. The scale sits on the matrix's diagonal.
    EXPECT_FLOAT_EQ(FramedCalls().front().frame.m[0], 0.25f);
    EXPECT_FLOAT_EQ(FramedCalls().front().frame.m[10], 0.25f);
}

TEST_F(UnitOverlays, AtGroundLevelOnlyFlaggedTypesShowTheirArcsDoubled) {
    view_.targetLevel = 1;
    DrawUnitArcOverlay(&unit_);
    EXPECT_TRUE(FramedCalls().empty());
    type_.weaponFlags = kWeaponGroundTargets;
    DrawUnitArcOverlay(&unit_);
    // The flag lets the arc through at level 1 with its radius doubled: 2 * 80 = 160. The first
    // call recorded nothing, so no clearing was needed.
    EXPECT_FLOAT_EQ(MaxRadius(), 160.0f);
}

TEST_F(UnitOverlays, ThePlacementArcOnlyWhileItsFlagIsSet) {
    DrawPlacementArc(kIdentityMatrix4, &type_);
    EXPECT_TRUE(FramedCalls().empty());
    TheViewInput.previewFlag = 1;
    DrawPlacementArc(kIdentityMatrix4, &type_);
    EXPECT_FLOAT_EQ(MaxRadius(), 40.0f);  // the type at strength 1
}

TEST_F(UnitOverlays, ThePlacementArrowStandsAheadOfTheFurthestBackRow) {
    // Rows (high nibble - 10) -4 and -1: the furthest back is -4.
    const FootprintPair pairs[] = {{0x68, 1}, {0x98, 1}, {0x88, 1}};
    ASSERT_TRUE(SetFootprintPairs(3, pairs, 3));
    type_.bodyFootprint = 3;
    DrawPlacementArrow(kIdentityMatrix4, &type_);
    ASSERT_EQ(FramedCalls().size(), 3u);
    // Four rows at HexSize * sqrt(3) / 2 each. The pairs 0x98 and 0x88 lie at -1 and -2, so they
    // do not set the length.
    const float length = 4.0f * HexSize * std::sqrt(3.0f) / 2.0f;
    // The first line starts at -15 degrees and runs out to 1.25 times the length; the last one
    // ends at +15 degrees.
    EXPECT_NEAR(FramedCalls()[0].a, -kPi / 12.0f, 1e-6);
    EXPECT_NEAR(FramedCalls()[0].r, length, 1e-4);
    EXPECT_NEAR(FramedCalls()[0].s, 1.25f * length, 1e-4);
    EXPECT_NEAR(FramedCalls()[2].b, kPi / 12.0f, 1e-6);
    for (const FramedCall& c : FramedCalls()) EXPECT_EQ(c.colour, GuiColours[3]);
}

TEST(LinkVariants, SupplyAgainstDemandChoosesTheBeam) {
    const struct {
        int has;
        float supply, demand, variant;
    } cases[] = {{0, 0, 0, 3.0f}, {1, 1, 1, 0.0f}, {1, 2, 1, 0.0f}, {1, 1, 2, 3.0f}, {1, 1, 3, 5.0f}, {1, 0, 0, 0.0f}};
    // With has at 1, supply that meets demand gives 0, even 0 against 0; half the demand gives 3
    // and a third gives 5. With has at 0, 0 against 0 gives 3.
    for (const auto& c : cases) EXPECT_EQ(LinkVariant(c.has, c.supply, c.demand), c.variant) << c.supply << "/" << c.demand;
}

TEST(LinkVariants, AUnitWithoutAFortressPlacesNoBeam) {
    FortUnit unit;
    PlaceFortUnitLinks(&unit, 0, 0.0f);
    // A null unit must be accepted too; for this call the test only needs it to return.
    PlaceFortUnitLinks(nullptr, 0, 0.0f);
    EXPECT_EQ(unit.linkPlaced, 0u);
}

}  // namespace
}  // namespace velmora
