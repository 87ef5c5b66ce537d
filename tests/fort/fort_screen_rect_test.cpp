#include "fort/fort_screen_rect.h"

#include <gtest/gtest.h>

#include "fort/fort.h"
#include "fort/fort_flags.h"
#include "gameui/view_size_state.h"
#include "platform/trig/vector_math.h"
#include "render/math/view_matrices.h"
#include "support/view_camera.h"

namespace velmora {
namespace {

// A camera 100 units behind the origin looking along +z, on a 640 x 480
// view; a fortress of radius 30 at the origin.
class FortScreenRectTest : public ::testing::Test {
protected:
    void SetUp() override {
        camera_.Place();
        fort_.effectiveFlags = kFortPresent | kFortDrawn;
        const float r = 30.0f;
        fort_.boundingBox[0] = fort_.boundingBox[1] = -r;
        fort_.boundingBox[2] = fort_.boundingBox[3] = r;
    }
    void TearDown() override { camera_.Restore(); }
    void MoveTo(float x, float y, float z) {
        fort_.transform = kIdentityMatrix4;
        fort_.transform.m[12] = x, fort_.transform.m[13] = y, fort_.transform.m[14] = z;
    }
    FortList active_, free_;
    Fort fort_{&active_, &free_};
    test::CameraBehindOrigin camera_;
};

TEST_F(FortScreenRectTest, EnclosesTheBoxAroundTheCentreAndReturnsTheSmallerSide) {
    MoveTo(0.0f, 0.0f, 0.0f);
    int32_t rect[4] = {}, size = -1;
    const int32_t result = PickFortHex(&fort_, rect, &size);
    ASSERT_GT(result, 0);
    EXPECT_EQ(result, size);
    // The near corners (z = -30, 70 from the eye) reach 30 / 70 of the half
    // width (x 2) out from the middle: 320 +- 274; heights +-4 there give
    // 240 -+ 27.
    EXPECT_EQ(rect[0], 320 - 274);
    EXPECT_EQ(rect[2], 320 + 274);
    EXPECT_EQ(rect[1], 240 - 27);
    EXPECT_EQ(rect[3], 240 + 27);
    EXPECT_EQ(size, 54);
}

TEST_F(FortScreenRectTest, AFlatPointWideFortressIsWidenedToSixPixels) {
    fort_.boundingBox[0] = fort_.boundingBox[1] = fort_.boundingBox[2] = fort_.boundingBox[3] = 0.0f;
    MoveTo(0.0f, 0.0f, 900.0f);  // 1000 from the eye: +-4 is 2 pixels
    int32_t rect[4] = {}, size = 0;
    ASSERT_EQ(PickFortHex(&fort_, rect, &size), 6);
    EXPECT_EQ(rect[2] - rect[0], 6);
    EXPECT_EQ(rect[3] - rect[1], 6);
    EXPECT_EQ(rect[0], 317);
}

TEST_F(FortScreenRectTest, NothingForAFortressNotDrawnOrPartlyBehindTheEye) {
    struct Case {
        const char* what;
        uint32_t flags;
        float z;
    } cases[] = {
        {"not drawn", kFortPresent, 0.0f},
        {"out of play", kFortDrawn, 0.0f},
        {"its near side behind the eye", kFortPresent | kFortDrawn, -80.0f},
        {"wholly behind", kFortPresent | kFortDrawn, -400.0f},
    };
    for (const Case& c : cases) {
        fort_.effectiveFlags = c.flags;
        MoveTo(0.0f, 0.0f, c.z);
        int32_t rect[4] = {1, 2, 3, 4}, size = 5;
        EXPECT_EQ(PickFortHex(&fort_, rect, &size), 0) << c.what;
        EXPECT_EQ(rect[0], 1) << c.what;
        EXPECT_EQ(rect[3], 4) << c.what;
        EXPECT_EQ(size, 5) << c.what;
    }
    EXPECT_EQ(PickFortHex(nullptr, nullptr, nullptr), 0);
}

}  // namespace
}  // namespace velmora
