/*
 * Checks how a 3D point becomes integer viewport pixels, and the row-vector transform from the
 * matrix helpers. The projection tests share one matrix whose w equals the point's z, so expected
 * pixels can be worked out by hand as x / z and y / z scaled by half the viewport. Screen y grows
 * downwards, so a positive y lands above the centre.
 */
#include "game/projection.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "render/math/matrix4.h"

namespace velmora {
namespace {

// x and y pass through, w = z: points at depth z project by x / z.
Matrix4 Perspective() {
    Matrix4 m = kIdentityMatrix4;
    m.m[11] = 1.0f;
    m.m[15] = 0.0f;
    return m;
}

TEST(ProjectionTest, PointsProjectAroundTheViewportCentre) {
    const ScreenViewport vp{10, 20, 641, 480};  // odd width: halves are integral
    struct Case {
        float p[3];
        int32_t x, y, z;
    };
    // Depth stays 65536 at z 2, 4 and 8 because z and w are equal under this matrix.
    const Case cases[] = {
        {{0, 0, 2}, 10 + 320, 20 + 240, 65536},
        {{2, 0, 2}, 10 + 640, 20 + 240, 65536},
        {{0, 2, 4}, 10 + 320, 20 + 120, 65536},
        {{1, -1, 8}, 10 + 360, 20 + 270, 65536},  // 320 + 40 exactly, 240 + 30
    };
    for (const Case& c : cases) {
        int32_t out[3];
        ProjectToScreen(Perspective(), c.p, out, vp);
        EXPECT_EQ(out[0], c.x) << c.p[0];
        EXPECT_EQ(out[1], c.y) << c.p[1];
        EXPECT_EQ(out[2], c.z);
    }
}

TEST(ProjectionTest, HalvesRoundToEven) {
    const ScreenViewport tiny{0, 0, 2, 2};  // half width and height 1
    int32_t out[3];
    // Both ties are needed: rounding halves up would turn 0.5 into 1, and truncation would turn
    // 1.5 into 1.
    const float right[3] = {0.5f, 0.5f, 1.0f};  // x 1.5, y 0.5
    ProjectToScreen(Perspective(), right, out, tiny);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 0);
    const float left[3] = {-0.5f, -0.5f, 1.0f};  // x 0.5, y 1.5
    ProjectToScreen(Perspective(), left, out, tiny);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 2);
}

TEST(ProjectionTest, APointBehindTheEyeGivesTheViewportOrigin) {
    const ScreenViewport vp{5, 7, 640, 480};
    // 0.99 is refused while the tests at z 1 project, and NaN must be refused too, though it fails
    // every ordered comparison.
    for (float z : {0.99f, 0.0f, -5.0f, NAN}) {
        const float p[3] = {1, 1, z};
        int32_t out[3] = {1, 1, 1};
        ProjectToScreen(Perspective(), p, out, vp);
        EXPECT_EQ(out[0], 5);
        EXPECT_EQ(out[1], 7);
        EXPECT_EQ(out[2], -1);
    }
}

TEST(ProjectionTest, HugeValuesSaturateInsteadOfOverflowing) {
    const ScreenViewport vp{100, 100, 640, 480};
    const float p[3] = {1e30f, -1e30f, 1.0f};
    int32_t out[3];
    ProjectToScreen(Perspective(), p, out, vp);
    // Adding the viewport offset of 100 after saturating would overflow the int.
    EXPECT_EQ(out[0], INT_MAX);
    EXPECT_EQ(out[1], INT_MAX);
    EXPECT_EQ(RoundToIntSaturating(-3e9f), INT_MIN);
    EXPECT_EQ(RoundToIntSaturating(NAN), 0);
    EXPECT_EQ(RoundToIntSaturating(2.5f), 2);
    EXPECT_EQ(RoundToIntSaturating(-1.5f), -2);
}

TEST(ProjectionTest, TransformPointUsesRowVectorsAndTranslation) {
    Matrix4 m{};
    // Distinct elements expose a transposed matrix: out[0] is 51 here, but would be 18 with column
    // vectors.
    for (int i = 0; i < 16; ++i) m.m[i] = float(i + 1);
    const float in[3] = {1, 2, 3};
    float out[3];
    TransformPoint(m, in, out);
    EXPECT_EQ(out[0], 1 * 1 + 2 * 5 + 3 * 9 + 13);
    EXPECT_EQ(out[1], 1 * 2 + 2 * 6 + 3 * 10 + 14);
    EXPECT_EQ(out[2], 1 * 3 + 2 * 7 + 3 * 11 + 15);
}

}  // namespace
}  // namespace velmora
