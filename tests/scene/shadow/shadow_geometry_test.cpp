/*
 * Tests the plain arithmetic behind the ground shadow, with no device or fort involved. It covers
 * pulling a rim point in to the outline along the segment from the origin, turning a matrix about
 * y, the rule that lifts the shadow over the ground, and the decision to hide it in fog.
 */
#include "scene/shadow/shadow_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

TEST(ShadowGeometry, APointWhoseSegmentNeverCrossesStaysWhereItIs) {
    // An outline wholly on the far side of x = 5: only the points towards
    // +x meet it.
    const ShadowPoint beside[4] = {{5, -1}, {7, -1}, {7, 1}, {5, 1}};
    // The segment to (6, 0) reaches the near edge only.
    ShadowPoint ahead{6, 0};
    // The near edge at x = 5 joins the last point back to the first, so this hit depends on the
    // closing edge being tested too.
    EXPECT_EQ(ClipToOutline(ahead, beside, 4), 1);
    EXPECT_NEAR(ahead.x, 5.0f, 1e-4f);
    EXPECT_NEAR(ahead.z, 0.0f, 1e-4f);
    for (ShadowPoint p : {ShadowPoint{-6, 0}, ShadowPoint{0, 6}}) {
        const ShadowPoint before = p;
        EXPECT_EQ(ClipToOutline(p, beside, 4), 0);
        EXPECT_EQ(p.x, before.x);
        EXPECT_EQ(p.z, before.z);
    }
}

TEST(ShadowGeometry, ClipKeepsTheFarthestCrossing) {
    // A concave outline: the ray along +x crosses at 4 and at 8.
    const ShadowPoint notch[6] = {{-2, -2}, {8, -2}, {8, 2}, {4, 2}, {4, 1}, {-2, 1}};
    ShadowPoint p{20, 0};
    EXPECT_EQ(ClipToOutline(p, notch, 6), 1);
    EXPECT_NEAR(p.x, 8.0f, 1e-4f);
    ShadowPoint none{20, 0};
    EXPECT_EQ(ClipToOutline(none, nullptr, 0), 0);
    EXPECT_EQ(none.x, 20.0f);
}

TEST(ShadowGeometry, RotateMatrixYTurnsXAndZOfEachRow) {
    float m[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    RotateMatrixY(m, 0.0f, 1.0f);
    // The 0 is the cosine and the 1 the sine: x becomes x cos - z sin and z becomes x sin + z cos,
    // so 1 and 3 turn into -3 and 1.
    const float expected[16] = {-3, 2, 1, 4, -7, 6, 5, 8, -11, 10, 9, 12, -15, 14, 13, 16};
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], expected[i]) << i;
}

TEST(ShadowGeometry, HeightRuleFloatsOverLevelGroundAndMeetsTheCeiling) {
    const ShadowHeightRule rule = MakeShadowHeightRule(101.5f);
    EXPECT_FLOAT_EQ(rule.ceiling, 100.0f);
    EXPECT_FLOAT_EQ(rule.slope, -0.02f);
    const struct {
        float ground, shadow;
    } cases[] = {{0.0f, 2.0f}, {50.0f, 51.0f}, {99.0f, 99.02f}, {500.0f, 100.0f}};
    for (const auto& c : cases) EXPECT_NEAR(ShadowHeightOver(rule, c.ground), c.shadow, 1e-4f) << c.ground;
}

TEST(ShadowGeometry, AFlyingHeightAtOrBelowTheMarginGivesALevelSlope) {
    // At 1.5 the ceiling is exactly 0, and dividing -2 by it would give an infinite slope.
    for (float height : {1.5f, 1.0f, -3.0f}) {
        const ShadowHeightRule rule = MakeShadowHeightRule(height);
        EXPECT_EQ(rule.slope, 0.0f) << height;
        EXPECT_TRUE(std::isfinite(ShadowHeightOver(rule, 10.0f)));
    }
}

TEST(ShadowGeometry, FogHidesTheShadowInDarknessAndDeepHaze) {
    const struct {
        int32_t mode;
        uint32_t ramp;
        int32_t invert;
        bool hidden;
    } cases[] = {{1, 0, 0, true},     {0, 255, 0, false},   {3, 255, 0, false},  {2, 63, 0, false},
                 {2, 64, 0, true},    {2, 0x1FF, 0, true},  {2, 0x100, 0, false}, {2, 192, 1, false},
                 {2, 191, 1, true}};
    // In mode 2 the haze is the low byte of the ramp, hidden from 64 up: 0x100 counts as 0, and
    // inverted 192 gives 63 while 191 gives 64.
    for (const auto& c : cases)
        EXPECT_EQ(ShadowHiddenByFog(c.mode, c.ramp, c.invert), c.hidden) << c.mode << " " << c.ramp << " " << c.invert;
}

}  // namespace
}  // namespace velmora
