#include "editor/editor_camera.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(EditorCameraTest, ResetGivesTwoDistancesAndTwoRightAnglesAndClearsTheRest) {
    EditorCamera camera;
    camera.words[2] = 7;
    camera.distance[1] = 1.0f;
    ResetEditorCamera(&camera);
    EXPECT_EQ(camera.distance[0], 6350.0f);
    EXPECT_EQ(camera.distance[1], 6350.0f);
    EXPECT_EQ(camera.angle[0], 1.5707964f);
    EXPECT_EQ(camera.angle[1], 1.5707964f);
    for (int32_t w : camera.words) EXPECT_EQ(w, 0);
}

}  // namespace
}  // namespace velmora
