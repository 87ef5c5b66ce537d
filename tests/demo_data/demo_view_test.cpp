// The demo's 3D view, read back through the game's own loader of the game
// data: the picture keeps its proportions on the framed view of every
// layout (a hex seen from straight above is as deep on screen as it is
// wide), so that a deck seen from the chase camera is as deep as it looks
// to the eye, not flattened by the view's frame.
#include <gtest/gtest.h>

#include <cmath>

#include "demo_data/demo_game_data_fixture.h"
#include "gameui/gui_layout.h"
#include "render/math/projection_values.h"

namespace velmora {
namespace {

class DemoView : public test::DemoGameDataTest {};

TEST_F(DemoView, ThePictureKeepsItsProportionsOnEveryLayout) {
    for (int width : {640, 800, 1024}) {
        const GuiLayout* layout = GuiLayoutForWidth(width);
        ASSERT_NE(layout, nullptr) << width;
        const int height = width * 3 / 4;
        // Pixels per unit of the view's tangent, across and down, at the
        // middle of the framed view.
        const float across = float(width - layout->marginLeft - layout->marginRight) / 2.0f * std::fabs(ProjectionScale[0]);
        const float down = float(height - layout->marginTop - layout->marginBottom) / 2.0f * std::fabs(ProjectionScale[1]);
        ASSERT_GT(down, 0.0f) << width;
        EXPECT_NEAR(across / down, 1.0f, 0.03f) << "the " << width << " layout's view";
    }
}

}  // namespace
}  // namespace velmora
