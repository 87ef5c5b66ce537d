/*
 * Draws the markers for the current nav point and for the unit under the cursor on a 640 by 480,
 * 16-bit display, and compares the middle of the back buffer as a checksum. The fixture sets up
 * display, art, fortress and view, and stores one nav point straight ahead. DrawTreeWorldMarkers
 * adds to whatever the buffer holds, so the tests clear it between drawings they compare. A sum of
 * 0 means nothing was drawn, and different sums mean different pictures.
 */
#include <gtest/gtest.h>

#include "fort/fort.h"
#include "game/player_view.h"
#include "game/world_entry.h"
#include "gameui/art/gui_art.h"
#include "gameui/gui_display.h"
#include "gameui/gui_layout.h"
#include "gameui/hud/hud_state.h"
#include "gameui/radar/nav_markers.h"
#include "gameui/radar/nav_points.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/tree_state.h"
#include "unit/fort_unit.h"
#include <memory>
#include "gameui/viewport/viewport_3d.h"
#include "host/display/surface.h"
#include "render/math/matrix4.h"
#include "render/math/view_matrices.h"
#include "support/fort/fort_game_fixture.h"
#include "world/world_model.h"

namespace velmora {
namespace {

class NavMarkers : public test::GuiDisplayTest {
protected:
    void SetUp() override {
        GuiDisplayTest::SetUp();
        test::ResetHudWorld();
        SelectGuiLayout(640);
        ASSERT_TRUE(WriteSheets());
        ASSERT_TRUE(CreateDisplay(640, 480, 16));
        ASSERT_EQ(LoadGuiArt(), 1);
        InitGuiSprites();
        ResizeViewport3D(0, 1);
        savedView_ = ViewMatrix;
        savedProjection_ = ProjectionMatrix;
        ViewMatrix = kIdentityMatrix4;
        ProjectionMatrix = kIdentityMatrix4;
        ProjectionMatrix.m[10] = 0.001f;
        // With m[15] at 0 this makes w equal to z: the nav point at z = 10 gets w = 10, and at z =
        // -10 a negative w, which puts it behind the camera.
        ProjectionMatrix.m[11] = 1.0f;
        ProjectionMatrix.m[15] = 0.0f;
        fort_ = game_.BringIntoPlay({". #"}, 15, 16);
        ASSERT_NE(fort_, nullptr);
        view_.followed = fort_;
        CurrentPlayerView = &view_;
        nav_.label[0] = 'B';
        nav_.position[2] = 10.0f;  // straight ahead: the view's centre
        nav_.entry = &entry_;
        TheNavPoints.Clear();
        // The label must be set before this call, because Store picks the slot by its first
        // letter: 'B' goes to slot 1.
        TheNavPoints.Store(&nav_);
    }
    void TearDown() override {
        // The global slots point at nav_, which dies with the fixture.
        TheNavPoints.Clear();
        ViewMatrix = savedView_;
        ProjectionMatrix = savedProjection_;
        test::ResetHudWorld();
        GuiDisplayTest::TearDown();
    }
    // Folds the 80 by 80 pixels round the centre (320, 240) into one number. Multiplying by 31
    // before adding each pixel makes position count as well as colour. A marker has to fall inside
    // this area to be noticed.
    uint64_t Drawn() {
        SurfaceView v;
        if (Failed(info_->backBuffer->LockView(&v))) return 0;
        uint64_t sum = 0;
        for (int32_t y = 200; y < 280; ++y)
            for (int32_t x = 280; x < 360; ++x) sum = sum * 31 + v.Row16(y)[x];
        info_->backBuffer->Unlock();
        return sum;
    }
    void Clear() {
        BltFx fx;
        fx.fillColor = 0;
        // Black is 0, so an untouched buffer sums to 0. DDBLT_WAIT makes the call wait for a busy
        // blitter instead of returning an error.
        info_->backBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    }
    test::FortGameFixture game_;
    Fort* fort_ = nullptr;
    PlayerView view_;
    WorldEntry entry_{};
    WorldObject nav_;
    Matrix4 savedView_, savedProjection_;
};

TEST_F(NavMarkers, TheCurrentNavPointIsMarkedWithItsLetterAndNoneWithoutOne) {
    Clear();
    DrawTreeWorldMarkers();  // none current
    EXPECT_EQ(Drawn(), 0u);
    EXPECT_EQ(TheNavPoints.onScreen, 0);

    TheNavPoints.SelectFirst();
    DrawTreeWorldMarkers();
    EXPECT_EQ(TheNavPoints.onScreen, 1);
    EXPECT_NEAR(TheNavPoints.screenX, 320, 1);
    EXPECT_NEAR(TheNavPoints.screenY, 240, 1);
    const uint64_t notVisited = Drawn();
    EXPECT_NE(notVisited, 0u);

    Clear();
    TheNavPoints.visited[1] = 1;
    DrawTreeWorldMarkers();
    const uint64_t visited = Drawn();
    EXPECT_NE(visited, 0u);
    // Both markers stand at the same place, so a differing sum means that the visited mark changes
    // their look.
    EXPECT_NE(visited, notVisited);

    // Behind the camera: not on screen, nothing drawn.
    Clear();
    // The slot holds a pointer to nav_, so moving the object is enough and it need not be stored
    // again.
    nav_.position[2] = -10.0f;
    DrawTreeWorldMarkers();
    EXPECT_EQ(TheNavPoints.onScreen, 0);
    EXPECT_EQ(Drawn(), 0u);
}

TEST_F(NavMarkers, AUnitUnderTheCursorMarksItsOwnRowOrItsFortresssRow) {
    // With no nav point stored, what is drawn below can only come from the picked unit.
    TheNavPoints.Clear();
    CurrentTreeHit = MenuTreeHit{};
    // A row whose object was projected round the middle of the view.
    auto projectedRow = [](int32_t left, int32_t top) {
        auto* row = new MenuTreeItem(nullptr, nullptr);
        row->projected = 1;
        row->projRect[0] = left, row->projRect[1] = top, row->projRect[2] = left + 20, row->projRect[3] = top + 20;
        row->projSize = 20;
        return std::unique_ptr<MenuTreeItem>(row);
    };
    // Both rectangles lie inside the area Drawn sums, 10 pixels apart each way, so marking one or
    // the other gives different sums.
    const auto unitRow = projectedRow(300, 220);
    const auto fortRow = projectedRow(290, 210);
    FortUnit unit;
    unit.fort = fort_;
    unit.treeNode = unitRow.get();
    // The view follows this fortress, so its pickedUnit counts as the unit under the cursor.
    fort_->pickedUnit = &unit;
    Clear();
    DrawTreeWorldMarkers();
    const uint64_t ownRow = Drawn();
    EXPECT_NE(ownRow, 0u) << "a unit's own row marks it";
    // The command unit marks its fortress's row instead.
    FortUnit* savedCommand = fort_->commandUnit;
    MenuTreeItem* savedRow = fort_->attachments[0];
    fort_->commandUnit = &unit;
    fort_->attachments[0] = fortRow.get();
    Clear();
    DrawTreeWorldMarkers();
    const uint64_t fortressRow = Drawn();
    EXPECT_NE(fortressRow, 0u);
    EXPECT_NE(fortressRow, ownRow) << "the brackets of the fortress's rectangle";
    // The unit and both rows are local, so the fortress must let go of them before they are
    // destroyed.
    fort_->commandUnit = savedCommand;
    fort_->attachments[0] = savedRow;
    fort_->pickedUnit = nullptr;
    unit.fort = nullptr;
    Clear();
    DrawTreeWorldMarkers();
    EXPECT_EQ(Drawn(), 0u) << "nothing under the cursor, nothing marked";
}

}  // namespace
}  // namespace velmora
