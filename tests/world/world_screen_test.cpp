// World objects on the screen and the editor's key queue.
#include <gtest/gtest.h>

#include "world/editor_key_queue.h"
#include "game/projection.h"
#include "game/world_entry.h"
#include "render/math/matrix4.h"
#include "world/world_model.h"
#include "world/world_screen.h"

namespace velmora {
namespace {

class WorldScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitWorld();
        object_ = TakeFreeWorldObject(0);
        PlacementRecord r;
        r.position[0] = 10.0f;
        r.position[2] = 20.0f;
        object_->InitFromRecord(r);
        object_->entry = &entry_;
        // A camera at the origin looking down +z: the identity with a
        // perspective w = z.
        matrix_ = kIdentityMatrix4;
        matrix_[11] = 1.0f;
        matrix_[15] = 0.0f;
        viewport_.width = 640;
        viewport_.height = 480;
        view_.matrix = &matrix_;
        view_.viewport = &viewport_;
        view_.viewDistance = 100.0f;
    }
    void TearDown() override { FreeWorld(); }
    WorldEntry entry_{};
    WorldObject* object_ = nullptr;
    Matrix4 matrix_;
    ScreenViewport viewport_;
    WorldScreenView view_;
};

TEST_F(WorldScreenTest, ShownByDistanceOrByItsTracker) {
    int32_t rect[4];
    int32_t margin = 0;
    EXPECT_TRUE(ProjectWorldObjectToScreen(*object_, view_, rect, &margin));
    // A point projects to one pixel: widened to 6 both ways.
    EXPECT_EQ(rect[2] - rect[0], 6);
    EXPECT_EQ(rect[3] - rect[1], 6);
    EXPECT_EQ(margin, 6);
    view_.viewDistance = 10.0f;
    EXPECT_FALSE(ProjectWorldObjectToScreen(*object_, view_, rect, &margin));
    uint8_t tracker = kTrackerShown;
    object_->tracker = &tracker;
    EXPECT_TRUE(ProjectWorldObjectToScreen(*object_, view_, rect, &margin));
    tracker = 0;
    EXPECT_FALSE(ProjectWorldObjectToScreen(*object_, view_, rect, &margin));
}

TEST_F(WorldScreenTest, TheMarginGrowsTheBoxAndAPointBehindHidesIt) {
    entry_.markerOffset[1][0] = 5.0f;   // a second point 5 units to the side
    int32_t rect[4];
    int32_t margin = 10;
    ASSERT_TRUE(ProjectWorldObjectToScreen(*object_, view_, rect, &margin));
    EXPECT_GE(rect[2] - rect[0], 20);
    EXPECT_EQ(margin, std::min(rect[2] - rect[0], rect[3] - rect[1]));
    entry_.markerOffset[2][2] = -40.0f;  // behind the camera
    EXPECT_FALSE(ProjectWorldObjectToScreen(*object_, view_, rect, &margin));
}

TEST_F(WorldScreenTest, TheEditorQueueTakes79Keys) {
    EditorKeyQueue queue;
    for (int i = 0; i < 79; ++i) EXPECT_EQ(queue.Push(i), 1);
    EXPECT_EQ(queue.Push(99), 0);
    EXPECT_EQ(queue.count, 79);
    EXPECT_EQ(queue.codes[78], 78);
}

}  // namespace
}  // namespace velmora
