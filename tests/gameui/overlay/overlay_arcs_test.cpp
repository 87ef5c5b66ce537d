/*
 * Checks how an arc sector is broken into polar line pieces, without drawing a pixel. The fixture
 * swaps the global DrawPolarLine routine for a recorder, DrawArcSector runs as usual, and the
 * tests sort the recorded pieces into chords and radial edges to check their number, order and
 * ends. The recorded list is shared by all tests here, so it is emptied in SetUp and again between
 * two drawings in one test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gameui/draw2d/gui_colours.h"
#include "gameui/overlay/overlay_arcs.h"
#include "gameui/overlay/polar_line.h"
#include "platform/trig/fast_trig.h"
#include "render/math/matrix4.h"

namespace velmora {
namespace {

// One recorded piece, running from angle a at radius r to angle b at radius s. Equal radii make it
// a chord of an arc, equal angles a piece of a radial edge.
struct PolarCall {
    float a, r, b, s;
    uint8_t colour;
};
// The recorder is a plain function without access to the fixture, so the list lives in a static.
std::vector<PolarCall>& Calls() {
    static std::vector<PolarCall> calls;
    return calls;
}
void Record(const Matrix4&, const float*, float a, float r, float b, float s, uint8_t colour, const ClipRect&) {
    Calls().push_back({a, r, b, s, colour});
}

class ArcSectors : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = DrawPolarLine;
        DrawPolarLine = Record;
        Calls().clear();
    }
    // Without this the recorder would stay installed for whatever draws polar lines next.
    void TearDown() override { DrawPolarLine = saved_; }
    // Calls along one radius (chords of an arc) and along one angle (radial).
    static std::vector<PolarCall> AtRadius(float r) {
        std::vector<PolarCall> out;
        for (const PolarCall& c : Calls())
            if (c.r == r && c.s == r) out.push_back(c);
        return out;
    }
    static std::vector<PolarCall> Radials() {
        std::vector<PolarCall> out;
        for (const PolarCall& c : Calls())
            if (c.a == c.b) out.push_back(c);
        return out;
    }
    PolarLineRoutine saved_ = nullptr;
};

// A positive lower limit swaps the limits and narrows the sector: 1 + 0.3 - 0.5 = 0.8 to 1 + 0.2 +
// 0.5 = 1.7. Otherwise the limits widen it: 1 - 0.2 - 0.5 = 0.3 to 1 + 0.3 + 0.5 = 1.8.
TEST_F(ArcSectors, TheSectorsAnglesFollowTheLimitsAndTheHalfWidth) {
    struct Case {
        float h, f, l, u;
        bool drawn;
        float start, end;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, false, 0, 0},       // no half-width: nothing
        {3.14f, 1.0f, 0.2f, 0.3f, true, -kPi, kPi},  // 3.14: a full circle
        {0.5f, 1.0f, 0.2f, 0.3f, true, 0.8f, 1.7f},  // l > 0: f + u - h .. f + l + h
        {0.5f, 1.0f, -0.2f, 0.3f, true, 0.3f, 1.8f}, // else f + l - h .. f + u + h
    };
    for (const Case& c : cases) {
        ArcSector arc;
        arc.halfWidth = c.h;
        arc.facing = c.f;
        arc.lower = c.l;
        arc.upper = c.u;
        float start = 0, end = 0;
        ASSERT_EQ(ArcSectorAngles(arc, &start, &end), c.drawn);
        // The angles have no meaning when nothing is to be drawn.
        if (!c.drawn) continue;
        EXPECT_NEAR(start, c.start, 1e-6);
        EXPECT_NEAR(end, c.end, 1e-6);
    }
    ArcSector none;
    none.outer = 100.0f;
    EXPECT_EQ(DrawArcSector(kIdentityMatrix4, none), 0);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ArcSectors, AFullCircleIsClosedFifteenDegreeChordsAndRadialsIn30UnitPieces) {
    ArcSector arc;
    arc.inner = 10.0f;
    arc.outer = 75.0f;
    arc.halfWidth = 3.14f;
    arc.rangeFactor = 1.0f;
    arc.colour = 42;
    DrawArcSector(kIdentityMatrix4, arc);
    for (float r : {10.0f, 75.0f}) {
        const std::vector<PolarCall> chords = AtRadius(r);
        // 360 / 15 is 24 chords, but float rounding may leave 23 of about 15.65 degrees, hence
        // also the 5% allowance on the chord length below.
        ASSERT_GE(chords.size(), 23u);
        ASSERT_LE(chords.size(), 24u);
        EXPECT_FLOAT_EQ(chords.front().a, -kPi);
        EXPECT_NEAR(chords.back().b, kPi, 1e-5);
        // Each chord starts where the previous one ended, so the circle has no gaps.
        for (size_t i = 1; i < chords.size(); ++i) EXPECT_FLOAT_EQ(chords[i].a, chords[i - 1].b);
        for (const PolarCall& c : chords) EXPECT_LE(c.b - c.a, kPi / 12.0f * 1.05f);
    }
    // 65 units: two pieces of 32.5 per radial edge.
    const std::vector<PolarCall> radials = Radials();
    // Two edges of two pieces each, even for a full circle: 65 / 30 is cut to 2, and the pieces
    // run from 10 to 42.5 to 75.
    ASSERT_EQ(radials.size(), 4u);
    EXPECT_FLOAT_EQ(radials[0].r, 10.0f);
    EXPECT_FLOAT_EQ(radials[0].s, 42.5f);
    EXPECT_FLOAT_EQ(radials[1].s, 75.0f);
    for (const PolarCall& c : Calls()) EXPECT_EQ(c.colour, 42);
}

TEST_F(ArcSectors, ShortRadialsAreLeftOutAndAFarReachingArcIsDashed) {
    ArcSector arc;
    arc.inner = 0.0f;
    arc.outer = 20.0f;
    arc.halfWidth = kPi / 8.0f;  // 45 degrees wide
    arc.rangeFactor = 1.0f;
    DrawArcSector(kIdentityMatrix4, arc);
    EXPECT_TRUE(Radials().empty());        // 20 units: no 30-unit piece
    EXPECT_EQ(AtRadius(0.0f).size(), 0u);  // no inner arc at radius 0
    // 45 degrees in 15-degree chords.
    EXPECT_EQ(AtRadius(20.0f).size(), 3u);

    Calls().clear();
    arc.outer = 50.0f;
    arc.rangeFactor = 2.0f;  // edges reach 60; the outer arc is dashed
    DrawArcSector(kIdentityMatrix4, arc);
    const std::vector<PolarCall> radials = Radials();
    // Two pieces per edge, the second ending at 60, beyond the outer radius of 50.
    ASSERT_EQ(radials.size(), 4u);
    EXPECT_FLOAT_EQ(radials[1].s, 60.0f);
    const std::vector<PolarCall> dashes = AtRadius(50.0f);
    ASSERT_EQ(dashes.size(), 6u);  // 45 / 7.5
    const float piece = kPi / 24.0f;
    for (size_t i = 0; i < dashes.size(); ++i) {
        // A dash fills the middle three fifths of its 7.5-degree piece: 1.5 degrees are skipped,
        // 4.5 drawn, 1.5 skipped. The first one runs from -21 to -16.5 degrees.
        EXPECT_NEAR(dashes[i].a, -kPi / 8.0f + piece * float(i) + piece / 5.0f, 1e-5);
        EXPECT_NEAR(dashes[i].b - dashes[i].a, piece * 0.6f, 1e-5);
    }
}

TEST_F(ArcSectors, NonFiniteValuesDrawNothing) {
    ArcSector arc;
    arc.outer = std::numeric_limits<float>::infinity();
    arc.halfWidth = 1.0f;
    EXPECT_EQ(DrawArcSector(kIdentityMatrix4, arc), 0);
    // The radius is made finite again so that the facing alone causes the refusal.
    arc.outer = 10.0f;
    arc.facing = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(DrawArcSector(kIdentityMatrix4, arc), 0);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ArcSectors, ColourNumbersNameFourInterfaceColours) {
    // Each entry holds 100 plus its own index, so a result names the entry it came from: 105 is
    // entry 5, 134 entry 34.
    for (int i = 0; i < kGuiColourCount; ++i) GuiColours[i] = uint8_t(100 + i);
    EXPECT_EQ(ArcColour(0), 105);
    EXPECT_EQ(ArcColour(1), 107);
    EXPECT_EQ(ArcColour(2), 103);
    EXPECT_EQ(ArcColour(3), 134);
}

}  // namespace
}  // namespace velmora
