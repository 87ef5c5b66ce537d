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
#include "gameui/art/gui_art.h"
#include "gameui/draw2d/draw_locks.h"
#include "gameui/gui_display.h"
#include "gameui/hud/hud_panels.h"
#include "gameui/hud/hud_state.h"
#include "gameui/radar/nav_points.h"
#include "gameui/tree/menu_tree_item.h"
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

uint32_t Pixel(const SurfaceView& v, int32_t x, int32_t y) {
    return v.format.bitCount == 8 ? v.Row(y)[x] : v.Row16(y)[x];
}

uint64_t Hash(Surface* surface) {
    SurfaceView view;
    if (Failed(surface->LockView(&view))) return 0;
    uint64_t h = 1469598103934665603ull;
    for (int32_t y = 0; y < view.height; ++y)
        for (int32_t x = 0; x < view.width; ++x) {
            h ^= Pixel(view, x, y);
            h *= 1099511628211ull;
        }
    surface->Unlock();
    return h;
}

std::string SavePng(Surface* surface, const std::string& name) {
    SurfaceView view;
    if (Failed(surface->LockView(&view))) return "";
    const std::string ppm = "/tmp/" + name + ".ppm", png = "/tmp/" + name + ".png";
    FILE* f = std::fopen(ppm.c_str(), "wb");
    if (!f) {
        surface->Unlock();
        return "";
    }
    std::fprintf(f, "P6\n%d %d\n255\n", view.width, view.height);
    for (int32_t y = 0; y < view.height; ++y)
        for (int32_t x = 0; x < view.width; ++x) {
            const uint32_t p = Pixel(view, x, y);
            uint8_t rgb[3];
            if (view.format.bitCount == 8) {
                rgb[0] = CurrentPalette[p].red, rgb[1] = CurrentPalette[p].green, rgb[2] = CurrentPalette[p].blue;
            } else {
                rgb[0] = uint8_t(((p >> 11) & 31) << 3), rgb[1] = uint8_t(((p >> 5) & 63) << 2), rgb[2] = uint8_t((p & 31) << 3);
            }
            std::fwrite(rgb, 1, 3, f);
        }
    std::fclose(f);
    surface->Unlock();
    const std::string cmd = "pnmtopng '" + ppm + "' > '" + png + "' 2>/dev/null";
    return std::system(cmd.c_str()) == 0 ? png : ppm;
}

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
    MenuTreeItem item(nullptr, nullptr);
    item.SetName("Lancer");
    item.variant = 1;
    item.flags |= kTreeGauge | kTreeTwoGauges;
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
    // auto-target line "AUTO TARGET ATTACK" of the selected unit.
    const uint64_t expected = bits == 16 ? 0x8b3d79e77df5c1f4ull : 0xa7b4975b4a36bc32ull;
    const uint64_t hash = Hash(info_->backBuffer);
    if (hash != expected || test::SavePicturesAsked()) {
        // The 8-bit picture through the art's palette, as the game shows it.
        const std::vector<uint8_t> art = test::GuiArtPalette();
        const test::PicturePalette palette(art.data());
        const std::string path = SavePng(info_->backBuffer, "velmora_hud_" + std::to_string(bits));
        if (hash != expected) ADD_FAILURE() << "hash " << hash << " (" << std::hex << hash << "); picture at " << path;
    }
}

}  // namespace
}  // namespace velmora
