// The HUD as a picture: a full redraw of the 640 x 480 interface at 16 and
// at 8 bits on the software device, following a fortress in a wind with a
// nav point, one unit selected (information mode 1) and a message box.
// The back buffer's hash is fixed per depth; a PNG of it is written on a
// mismatch so the picture can be looked at.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "fort/fort.h"
#include "game/unit_data.h"
#include "frontend/builder_screen_mode.h"
#include "game/app_state.h"
#include "gameui/art/gui_art.h"
#include "gameui/art/gui_sheet.h"
#include "gameui/gui_layout_data.h"
#include "gameui/draw2d/draw_locks.h"
#include "gameui/gui_display.h"
#include "gameui/hud/hud_panels.h"
#include "gameui/hud/hud_state.h"
#include "gameui/radar/nav_points.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/tree_item_classes.h"
#include "gameui/tree/tree_layout.h"
#include "gameui/tree/tree_state.h"
#include "gameui/text/bitmap_font.h"
#include "gameui/viewport/viewport_3d.h"
#include "host/display/surface.h"
#include "render/framework/current_palette.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/fort_unit.h"
#include "world/wind_field.h"
#include "world/world_model.h"
#include "support/surface_picture.h"
#include "support/gui_sheet_writer.h"

namespace velmora {
namespace {

class HudPicture : public test::GuiDisplayTest, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override {
        ResetTreeSelection();
        TheMenuTreeViews = MenuTreeViewState{};
        TheNavPoints.Clear();
        // The fonts read the sheets the display's teardown frees.
        for (BitmapFont& font : GuiFonts) font = BitmapFont{};
        SetUniformWind(0.0f, 0.0f);
        if (CurrentPlayerView) CurrentPlayerView->followed = nullptr;
        test::ResetHudWorld();
        GuiDisplayTest::TearDown();
    }
};
INSTANTIATE_TEST_SUITE_P(Depths, HudPicture, ::testing::Values(16, 8));

TEST_P(HudPicture, TheFullRedrawOfTheHud) {
    const int bits = GetParam();
    test::FortGameFixture game;
    test::ResetHudWorld();
    CurrentPlayerView = PlayerViews;
    SelectGuiLayout(640);
    ASSERT_TRUE(WriteSheets());
    ASSERT_TRUE(CreateDisplay(640, 480, bits));
    ASSERT_EQ(LoadGuiArt(), 1);
    InitGuiSprites();
    InitGuiFonts();
    Fort* fort = game.BringIntoPlay({"o o o"}, 14, 14);
    ASSERT_NE(fort, nullptr);
    fort->ore = 1234.0f, fort->rock = 567.0f, fort->crystal = 89.0f;
    fort->speed = 0.4f, fort->heading = 1.0f;
    CurrentPlayerView->followed = fort;
    CurrentPlayerView->cameraAngles[1] = 0.25f;
    SetUniformWind(0.003f, 0.004f);
    WorldObject nav;
    std::snprintf(nav.label, sizeof nav.label, "A-GATE");
    nav.position[0] = fort->x + 300.0f, nav.position[2] = fort->z + 400.0f;
    TheNavPoints.Store(&nav);
    TheNavPoints.SelectFirst();
    TheMenuTreeViews.navDistanceKm = 0.5f;
    // One unit selected: its name and its gauges' values.
    // A unit's row shows on the panel what its second gauge shows: here the
    // unit's energy against its capacity.
    UnitItem item(nullptr, nullptr, nullptr);
    item.SetName("Lancer");
    item.variant = 1;
    item.flags |= kTreeGauge | kTreeTwoGauges;
    item.shownEnergy = 5.0f, item.shownCapacity = 9.0f;
    FortUnit unit;
    unit.type = UnitTypeAt(test::kTestUnitSmall);
    unit.hitPoints = 40.0f;
    unit.energyLevel = 5.0f, unit.energyCapacity = 9.0f;
    TheMenuTreeViews.firstSelectedUnit = &unit;
    TreeSelection.selectedUnit = &item;
    TreeSelection.selectedCount = 1;
    TreeSelection.selectionId = 2;  // the unit's auto-target setting

    GameScreenGui gui;
    TheGameScreenGui = &gui;
    std::snprintf(gui.message1Text, sizeof gui.message1Text, "Reach the gate before the storm breaks.");
    ResizeViewport3D(2, 0);  // a smaller view: the surround shows
    gui.CheckViewSize();
    UpdateGameScreenGui();
    ASSERT_EQ(gui.infoPanelMode, 1);
    DrawGameScreenGuiLocked();
    gui.FlushDirtyRects();
    DrawScreenTopLayer();
    TheGameScreenGui = nullptr;

    // Looked at: the message box one line high (its text, its outline), the
    // auto-target line "AUTO TARGET ATTACK" of the selected unit; the
    // navigation page ("A-GATE", "DISTANCE 0.5 Km") on the information
    // panel's face right of the unit's rows, no frame edge through it; the
    // close-up's frame round a window left open for the model (the close-up
    // itself is drawn after this picture).
    const uint64_t expected = bits == 16 ? 0x6a48f5d276a721f0ull : 0xf9e70a2284b5ffc9ull;
    test::ExpectArtPictureHash(info_->backBuffer, expected, "velmora_hud_" + std::to_string(bits));
}

// The fortress builder's tree screen through the game start's art loading
// (the builder sheet wanted) and a whole frame of the interface: the frame
// behind the builder's tree is the builder sheet's picture where nothing
// else draws over it (the band above the close-up), and the two marks on
// the back buffer are two pictures of their own, not one placeholder twice.
TEST_P(HudPicture, TheBuilderTreeScreenDrawsItsFrameAndMarks) {
    const int bits = GetParam();
    test::ResetHudWorld();
    SelectGuiLayout(640);
    ASSERT_TRUE(WriteSheets());
    ASSERT_TRUE(CreateDisplay(640, 480, bits));
    LoadBuilderArt = 1;
    BuilderFlag = 1;
    BuilderTestDrive = 0;
    ASSERT_EQ(LoadGuiArt(), 1);
    InitGuiSprites();
    InitGuiFonts();
    const GuiSprite& frame = CurrentGuiSprites.main[kBuilderScreenSprite];
    ASSERT_EQ(frame.sheet, GuiSheets[kGuiSheetBuild]);
    ASSERT_NE(frame.sheet, nullptr);

    GameScreenGui gui;
    TheGameScreenGui = &gui;
    gui.fullRedraw = 1;
    UpdateGameScreenGui();
    DrawGameScreenGuiLocked();
    gui.FlushDirtyRects();
    DrawScreenTopLayer();
    TheGameScreenGui = nullptr;
    BuilderFlag = 0;
    LoadBuilderArt = 0;

    SurfaceView v;
    ASSERT_FALSE(Failed(info_->backBuffer->LockView(&v)));
    const GuiSheet& sheet = *frame.sheet;
    const int32_t bandBottom = CurrentGuiLayout->builderCloseUpFrame[1];
    int checked = 0, same = 0;
    for (int32_t y = frame.y; y < bandBottom; ++y)
        for (int32_t x = frame.x; x < frame.x + frame.width; ++x) {
            const size_t at = size_t(frame.sheetY + y - frame.y) * size_t(sheet.width) + size_t(frame.sheetX + x - frame.x);
            const uint32_t expected = bits == 16 ? sheet.pixels16[at] : sheet.pixels[at];
            ++checked;
            same += test::SurfacePixel(v, x, y) == expected;
        }
    int marksDiffer = 0, marksDrawn = 0;
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            const uint32_t a = test::SurfacePixel(v, kBuilderMarkLeftX + x, kBuilderMarkY + y),
                           b = test::SurfacePixel(v, kBuilderMarkRightX + x, kBuilderMarkY + y);
            marksDiffer += a != b;
            marksDrawn += a != 0;
        }
    info_->backBuffer->Unlock();
    EXPECT_GT(checked, 128 * 8);
    EXPECT_EQ(same, checked);
    EXPECT_GT(marksDrawn, 0);
    EXPECT_GT(marksDiffer, 8);
    if (test::SavePicturesAsked()) {
        const std::vector<uint8_t> art = test::GuiArtPalette();
        const test::PicturePalette palette(art.data());
        test::SaveSurfacePicture(info_->backBuffer, "velmora_builder_screen_" + std::to_string(bits));
    }
}

// The builder tree screen's information panel (main record 15, redrawn
// whole whenever the interface is, and row by row as its text changes)
// lies outside the building list's rows: drawn over them it would hide
// them, and drawn under them it would show through between them (at the
// column's left edge, beside the rows) until they were drawn whole again.
// Drawn whole, the list's panel is still the builder screen's frame
// everywhere, and the information panel stands in the column below it.
TEST_P(HudPicture, TheBuilderInfoPanelLeavesTheBuildingListsPanelAlone) {
    const int bits = GetParam();
    test::ResetHudWorld();
    SelectGuiLayout(640);
    ASSERT_TRUE(WriteSheets());
    ASSERT_TRUE(CreateDisplay(640, 480, bits));
    LoadBuilderArt = 1;
    BuilderFlag = 1;
    BuilderTestDrive = 0;
    ASSERT_EQ(LoadGuiArt(), 1);
    InitGuiSprites();
    InitGuiFonts();
    const GuiSprite& frame = CurrentGuiSprites.main[kBuilderScreenSprite];
    const GuiSprite& info = CurrentGuiSprites.main[kSpriteBuilderInfoRows];
    ASSERT_NE(frame.sheet, nullptr);

    GameScreenGui gui;
    TheGameScreenGui = &gui;
    gui.fullRedraw = 1;
    UpdateGameScreenGui();
    DrawGameScreenGuiLocked();
    gui.FlushDirtyRects();
    TheGameScreenGui = nullptr;
    BuilderFlag = 0;
    LoadBuilderArt = 0;

    SurfaceView v;
    ASSERT_FALSE(Failed(info_->backBuffer->LockView(&v)));
    const GuiSheet& sheet = *frame.sheet;
    auto framePixel = [&](int32_t x, int32_t y) {
        const size_t at = size_t(frame.sheetY + y - frame.y) * size_t(sheet.width) + size_t(frame.sheetX + x - frame.x);
        return bits == 16 ? uint32_t(sheet.pixels16[at]) : uint32_t(sheet.pixels[at]);
    };
    const ClipRect list = TreeLayoutForWidth(640).builderClip;
    int checked = 0, same = 0;
    for (int32_t y = list.top; y < list.bottom; ++y)
        for (int32_t x = list.left; x < list.right; ++x) {
            ++checked;
            same += test::SurfacePixel(v, x, y) == framePixel(x, y);
        }
    // The information panel is drawn: its rows' background is not the frame.
    int infoDrawn = 0;
    for (int32_t y = info.y; y < info.y + info.height; ++y)
        for (int32_t x = info.x; x < info.x + info.width; ++x) infoDrawn += test::SurfacePixel(v, x, y) != framePixel(x, y);
    info_->backBuffer->Unlock();
    EXPECT_GT(checked, 100 * 200);
    EXPECT_EQ(same, checked) << "the information panel drawn inside the building list's panel";
    EXPECT_GT(infoDrawn, 0);
    EXPECT_GE(info.y, list.bottom);
    EXPECT_LE(SecondTreeClip.bottom, info.y) << "the builder's rows are drawn down to its information panel";
    EXPECT_EQ(SecondTreeClip.bottom, list.bottom) << "and end where they answer the pointer";
    EXPECT_LE(info.y + info.height, frame.y + frame.height);
    EXPECT_LE(info.x + info.width, frame.x + frame.width);
    if (test::SavePicturesAsked()) test::SaveSurfacePicture(info_->backBuffer, "velmora_builder_info_" + std::to_string(bits));
}

}  // namespace
}  // namespace velmora
