#include <gtest/gtest.h>

#include "gameui/draw2d/clip_rect.h"
#include "gameui/overlay/polar_line.h"
#include "gameui/viewport/viewport_3d.h"
#include "gameui/draw_canvas.h"
#include "platform/trig/fast_trig.h"
#include "render/math/matrix4.h"

namespace velmora {
namespace {

// With the identity as the frame-to-screen matrix every point has w = 1:
// x and y in [-1, 1] cover the viewport and the depth is z x 65536.
class SoftwarePolarLines : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        SelectDrawPolarLine(0);
        MainViewportData.x = 0;
        MainViewportData.y = 0;
        MainViewportData.width = 32;
        MainViewportData.height = 16;
    }
    void TearDown() override { MainViewportData = D3dViewport2Data{}; }
};

TEST_P(SoftwarePolarLines, LinesAreHiddenBehindNearerDepth) {
    test::Canvas canvas(GetParam(), 32, 16, 0, 0xFFFF);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 12; ++x) canvas.SetDepth(x, y, 1000);  // something near on the left
    const ClipRect clip{0, 0, 32, 16};
    const float centre[3] = {0.0f, 0.0f, 0.5f};
    ASSERT_FALSE(OverlaysUseHardware());
    // From angle pi (x -0.75) to angle 0 (x +0.75) through the middle row.
    DrawPolarLine(kIdentityMatrix4, centre, kPi, 0.75f, 0.0f, 0.75f, 7, clip);
    const uint32_t ink = canvas.Colour(7);
    EXPECT_EQ(canvas.At(4, 8), 0u);   // behind the near area
    EXPECT_EQ(canvas.At(11, 8), 0u);
    EXPECT_EQ(canvas.At(12, 8), ink);
    EXPECT_EQ(canvas.At(28, 8), ink);
    EXPECT_EQ(canvas.Depth(20, 8), 32768);
    EXPECT_EQ(canvas.At(20, 7), 0u);
    EXPECT_TRUE(canvas.PaddingIntact());
}

TEST_P(SoftwarePolarLines, AnEndBehindTheEyeDrawsNothing) {
    test::Canvas canvas(GetParam(), 32, 16, 0, 0xFFFF);
    const ClipRect clip{0, 0, 32, 16};
    Matrix4 m = kIdentityMatrix4;
    m.m[15] = 0.0f;
    m.m[11] = 1.0f;  // w = z
    const float centre[3] = {0.0f, 0.0f, 0.5f};
    // Angle pi/2 at radius 1 lies at z = 0.5 - 1 < 1: behind the eye.
    DrawPolarLine(m, centre, 0.0f, 0.5f, kHalfPi, 1.0f, 7, clip);
    EXPECT_EQ(canvas.Picture(0, canvas.Colour(7)).find('#'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Depths, SoftwarePolarLines, ::testing::Values(8, 16));

}  // namespace
}  // namespace velmora
