// The editor's view: entering gives the 3D view the whole screen through
// the in-game interface's view-size check, leaving hands the game back a
// full-screen view, and the ground under the editor camera is drawn, all
// of it from high above and the cells about the target close up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/editor_entry.h"
#include "editor/editor_input.h"
#include "editor/editor_display.h"
#include "editor_fixture.h"
#include "recording_sink.h"
#include "gameui/gui_layout.h"
#include "gameui/hud/game_screen_gui.h"
#include "gameui/viewport/viewport_3d.h"
#include "platform/input/game_key_filter.h"
#include "scene/footprint/view_footprint.h"

namespace velmora {
namespace {

class EditorViewTest : public test::EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        keptWidth_ = SceneViewWidth, keptHeight_ = SceneViewHeight;
        SelectGuiLayout(640);
        GuiScreenWidth = 640;
        GuiScreenHeight = 480;
        TheGameScreenGui = &gui_;
        // The game's framed view, as the game start lays it out.
        ResizeViewport3D(0, 0);
        gui_.CheckViewSize();
        // The world's ground grid over the world square, as the world's
        // loading sets it up.
        ASSERT_EQ(TheViewFootprint.CollectCellObjects(), 1);
    }
    void TearDown() override {
        TheViewFootprint.Reset();
        TheGameScreenGui = nullptr;
        CurrentGameKeyFilterHooks() = GameKeyFilterHooks{};
        EditorFixture::TearDown();
        SceneViewWidth = keptWidth_, SceneViewHeight = keptHeight_;
    }
    static bool Listed(int32_t column, int32_t row) {
        const GroundCellList& list = TheViewFootprint.groundGrid.cellList;
        return std::any_of(list.cells.begin(), list.cells.begin() + list.count,
                           [&](const GroundCellList::Cell& c) { return c.column == column && c.row == row; });
    }

    GameScreenGui gui_;
    int32_t keptWidth_ = 0, keptHeight_ = 0;
};

TEST_F(EditorViewTest, TheEditorsViewFillsTheScreenAndTheGameGetsTheFullScreenBack) {
    ASSERT_GT(TheView3DRect.left, 0);  // the game's view sits inside its panels
    ASSERT_LT(TheView3DRect.bottom, 479);
    EnterWorldEditor();
    Frame();
    EXPECT_EQ(TheView3DRect.left, 0);
    EXPECT_EQ(TheView3DRect.top, 0);
    EXPECT_EQ(TheView3DRect.right, 639);
    EXPECT_EQ(TheView3DRect.bottom, 479);
    EXPECT_EQ(SceneViewWidth, 640);
    EXPECT_EQ(SceneViewHeight, 480);
    // The pointer finds the ground in a corner the game's view left out.
    MoveMouse(630, 470);
    Frame();
    EXPECT_EQ(TheEditorState.cursorValid, 1);

    // Back in the game the interface takes the leave's request at its next
    // check: the full screen with the radar (view mode 1).
    Tap({'P'});
    ASSERT_EQ(WorldEditorActive, 0);
    gui_.CheckViewSize();
    EXPECT_EQ(gui_.appliedViewMode, 1);
    EXPECT_EQ(TheViewSizeState.currentMode, 1);
    EXPECT_EQ(TheViewSizeState.sizeStep, 0);
    EXPECT_EQ(TheView3DRect.right, 639);
    EXPECT_EQ(TheView3DRect.bottom, 479);
}

TEST_F(EditorViewTest, TheGroundUnderTheCameraIsDrawnFromHighAboveAndCloseUp) {
    const GroundGrid& grid = TheViewFootprint.groundGrid;
    const int32_t whole = grid.columns * grid.rows;
    ASSERT_GT(whole, 0);
    EnterWorldEditor();
    Frame();
    // From 6350 above the target the view reaches down to the ground and
    // takes in the whole world square.
    EXPECT_GT(ProjectionFar, TheEditorCamera.eye[1]);
    EXPECT_EQ(grid.cellList.count, whole);
    EXPECT_EQ(grid.PreparedCells(), whole);

    // Close up (Home held) only the cells about the target are listed, the
    // one under the target and those under the view's corners among them.
    Down({kVkHome});
    for (int frame = 0; frame < 12; ++frame) Frame();
    Release({kVkHome});
    Frame();
    ASSERT_LT(TheEditorCamera.distance, 1000.0f);
    EXPECT_GT(ProjectionFar, TheEditorCamera.eye[1]);
    EXPECT_GT(grid.cellList.count, 0);
    EXPECT_LT(grid.cellList.count, whole / 4);
    int32_t column = 0, row = 0;
    ViewFootprint::CellOf(TheEditorCamera.target[0], TheEditorCamera.target[1], &column, &row);
    EXPECT_TRUE(Listed(column, row));
    for (const auto& corner : {std::pair{0, 0}, std::pair{639, 0}, std::pair{0, 479}, std::pair{639, 479}}) {
        MoveMouse(corner.first, corner.second);
        float ground[3];
        ASSERT_EQ(CastCursorToGround(ground), 1);
        ViewFootprint::CellOf(ground[0], ground[2], &column, &row);
        EXPECT_TRUE(Listed(column, row)) << corner.first << "," << corner.second;
    }
}

// In Drawing mode the readout's position is where a click would place the
// object: it follows the pointer over the ground.
TEST_F(EditorViewTest, TheDrawingReadoutsPositionFollowsThePointer) {
    EnterWorldEditor();
    Frame();
    ASSERT_EQ(TheEditorState.mode, kModeDrawing);
    std::vector<std::string> shown;
    for (const auto& at : {std::pair{200, 300}, std::pair{460, 180}}) {
        MoveMouse(at.first, at.second);
        Frame();
        ASSERT_EQ(TheEditorState.cursorValid, 1);
        float ground[3];
        ASSERT_EQ(CastCursorToGround(ground), 1);
        test::RecordingSink sink;
        DrawModeReadout(sink);
        char expected[96];
        std::snprintf(expected, sizeof expected, "Pos %.1f,%.1f,%.1f", double(ground[0]), double(ground[1]),
                      double(ground[2]));
        EXPECT_NE(sink.FindText(expected), nullptr) << expected;
        shown.push_back(expected);
    }
    EXPECT_NE(shown[0], shown[1]);
}

}  // namespace
}  // namespace velmora
