/*
 * Tests the sky's fill colours, the height of its band in rows and the search for the horizon.
 * Colours are packed for 16-bit targets or matched against a palette for 8-bit ones. The horizon
 * tests build their own view and projection with Camera, so the expected position follows from
 * simple geometry.
 */
#include "scene/sky/sky.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render/math/matrix4.h"

namespace velmora {
namespace {

TEST(SkyFillsTest, SixteenBitPacking) {
    const struct {
        uint32_t greenMask;
        uint32_t red, green, blue;  // the packed fields
    } cases[] = {{0x07E0, 31, 32, 8}, {0x03E0, 31, 16, 8}};
    // The ground colour has red 255, green 128 and blue 64. Five bits drop the low three, giving
    // 31 and 8; green keeps six bits as 32 or five as 16. Grey 192 becomes 24, 48, 24, which packs
    // to 0xC618.
    for (const auto& c : cases) {
        const SkyFillColours fills = ComputeSkyFills(0x00FF8040u, 192, false, c.greenMask, nullptr);
        const bool six = c.greenMask == 0x07E0;
        EXPECT_EQ(fills.ground >> (six ? 11 : 10), c.red);
        EXPECT_EQ((fills.ground >> 5) & (six ? 0x3Fu : 0x1Fu), c.green);
        EXPECT_EQ(fills.ground & 0x1F, c.blue);
        EXPECT_EQ(fills.sky, six ? 0xC618u : 0x6318u) << "grey 192";
        EXPECT_EQ(fills.black, 0u);
    }
}

TEST(SkyFillsTest, EightBitIndicesAreTheNearestEntries) {
    PaletteEntry palette[Palette::kEntries];
    for (int i = 0; i < Palette::kEntries; ++i) palette[i] = {200, 200, 200, 0};
    palette[5] = {250, 130, 60, 0};   // near the ground colour
    palette[9] = {255, 255, 255, 0};  // white
    palette[17] = {3, 1, 2, 0};       // the darkest
    palette[18] = {3, 1, 2, 0};       // as dark, later
    const SkyFillColours fills = ComputeSkyFills(0x00FF8040u, 255, true, 0, palette);
    EXPECT_EQ(fills.ground, 5u);
    EXPECT_EQ(fills.sky, 9u);
    // Entries 17 and 18 are equally dark, so the first one found has to win.
    EXPECT_EQ(fills.black, 17u);
}

TEST(SkyBandTest, RowsAtTheLimitsStayInsideTheView) {
    EXPECT_EQ(SkyBandRows(480, 1.0f), 4);
    EXPECT_EQ(SkyBandRows(480, 0.0f), 244);
    EXPECT_EQ(SkyBandRows(480, -1.0f), 480) << "the four extra rows would paint below the view";
    // The band is (1 - y) / 2 of the height plus four rows: here 477.6 + 4 exceeds 480 and is cut
    // to it.
    EXPECT_EQ(SkyBandRows(480, -0.99f), 480);
}

// A camera at height 100 looking along +z, tilted by `pitch` (positive:
// down); the projection maps view y / z to clip y.
void Camera(float pitch, Matrix4* view, Matrix4* projection) {
    const float c = std::cos(pitch), s = std::sin(pitch);
    // Rows of the camera axes in world space: x right, y up, z forward.
    const float right[3] = {1, 0, 0}, up[3] = {0, c, s}, forward[3] = {0, -s, c};
    const float eye[3] = {0, 100, 0};
    *view = kIdentityMatrix4;
    // Points are row vectors, so the camera axes go down the columns and the translation, minus
    // the eye along each axis, into the last row.
    for (int i = 0; i < 3; ++i) {
        view->m[i * 4 + 0] = right[i];
        view->m[i * 4 + 1] = up[i];
        view->m[i * 4 + 2] = forward[i];
    }
    view->m[12] = -(eye[0] * right[0] + eye[1] * right[1] + eye[2] * right[2]);
    view->m[13] = -(eye[0] * up[0] + eye[1] * up[1] + eye[2] * up[2]);
    view->m[14] = -(eye[0] * forward[0] + eye[1] * forward[1] + eye[2] * forward[2]);
    *projection = Matrix4{};
    projection->m[0] = 1.0f;
    projection->m[5] = 1.0f;
    projection->m[11] = 1.0f;  // w = view z
}

TEST(SkyHorizonTest, TheHorizonRisesAsTheCameraLooksDown) {
    const float eye[3] = {0, 100, 0};
    Matrix4 view, projection;
    float level = 0.0f, down = 0.0f;
    Camera(0.0f, &view, &projection);
    ASSERT_TRUE(HorizonViewY(view, projection, eye, 7071.0f, &level));
    EXPECT_NEAR(level, -100.0f / 7071.0f, 1e-3f) << "a far ground point just below the centre";
    Camera(0.3f, &view, &projection);
    ASSERT_TRUE(HorizonViewY(view, projection, eye, 7071.0f, &down));
    EXPECT_GT(down, level);
}

TEST(SkyHorizonTest, LookingStraightDownHasNoHorizon) {
    const float eye[3] = {0, 100, 0};
    Matrix4 view, projection;
    Camera(float(M_PI / 2), &view, &projection);
    // The float cosine of a quarter turn is tiny but not 0, which would still leave a forward
    // direction on the ground.
    view.m[2] = view.m[10] = 0.0f;  // exactly vertical
    float y = 5.0f;
    EXPECT_FALSE(HorizonViewY(view, projection, eye, 7071.0f, &y));
    EXPECT_EQ(y, 5.0f);
    Matrix4 zero{};
    EXPECT_FALSE(HorizonViewY(zero, projection, eye, 7071.0f, &y));
}

}  // namespace
}  // namespace velmora
