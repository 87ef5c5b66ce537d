// The tree panel as a picture, at 16 and at 8 bits on the software device:
// a full redraw of the 640 x 480 interface with a game's tree (the player's
// fortress, an enemy, a friend and a ground group) built by the tree's
// driver, the jewels drawn by themselves and every other control's picture
// drawn at its layout place by the interface's own sprite drawing. The hash of the panel's part of the back
// buffer is fixed per depth; a PNG of the whole buffer is written on a
// mismatch so the picture can be looked at.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_flags.h"
#include "unit/ptr_array.h"
#include "game/game_session_state.h"
#include "game/player_view.h"
#include "gameui/art/gui_art.h"
#include "gameui/draw2d/draw_locks.h"
#include "gameui/draw2d/draw_target.h"
#include "gameui/gui_display.h"
#include "gameui/gui_layout_data.h"
#include "gameui/hud/game_screen_gui.h"
#include "gameui/hud/hud_panels.h"
#include "gameui/hud/hud_state.h"
#include "gameui/text/bitmap_font.h"
#include "gameui/tree/menu_tree_driver.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/menu_tree_view.h"
#include "gameui/tree/tree_state.h"
#include "host/display/surface.h"
#include "render/framework/current_palette.h"

namespace velmora {
namespace {

uint32_t Pixel(const SurfaceView& v, int32_t x, int32_t y) {
    return v.format.bitCount == 8 ? v.Row(y)[x] : v.Row16(y)[x];
}

// The tree panel's rectangle at 640 x 480 (its frame sprite).
constexpr int32_t kPanelLeft = 512, kPanelTop = 18, kPanelRight = 640, kPanelBottom = 278;

uint64_t PanelHash(Surface* surface) {
    SurfaceView view;
    if (Failed(surface->LockView(&view))) return 0;
    uint64_t h = 1469598103934665603ull;
    for (int32_t y = kPanelTop; y < kPanelBottom; ++y)
        for (int32_t x = kPanelLeft; x < kPanelRight; ++x) {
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
                rgb[0] = uint8_t(((p >> 11) & 31) << 3), rgb[1] = uint8_t(((p >> 5) & 63) << 2),
                rgb[2] = uint8_t((p & 31) << 3);
            }
            std::fwrite(rgb, 1, 3, f);
        }
    std::fclose(f);
    surface->Unlock();
    const std::string cmd = "pnmtopng '" + ppm + "' > '" + png + "' 2>/dev/null";
    return std::system(cmd.c_str()) == 0 ? png : ppm;
}

class TreePanelPicture : public test::GuiDisplayTest, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override {
        DestroyMenuTreeRoots();
        ResetTreeSelection();
        TheMenuTreeViews = MenuTreeViewState{};
        for (BitmapFont& font : GuiFonts) font = BitmapFont{};
        CurrentPlayerView = savedView_;
        test::ResetHudWorld();
        GuiDisplayTest::TearDown();
    }
    PlayerView* savedView_ = CurrentPlayerView;
};
INSTANTIATE_TEST_SUITE_P(Depths, TreePanelPicture, ::testing::Values(16, 8));

TEST_P(TreePanelPicture, TheTreeAndItsControls) {
    const int bits = GetParam();
    test::ResetHudWorld();
    SelectGuiLayout(640);
    ASSERT_TRUE(WriteSheets());
    ASSERT_TRUE(CreateDisplay(640, 480, bits));
    ASSERT_EQ(LoadGuiArt(), 1);
    InitGuiSprites();
    InitGuiFonts();

    FortList active, freeList;
    std::vector<std::unique_ptr<Fort>> forts;
    auto makeFort = [&](const char* name, uint32_t team) {
        forts.push_back(std::make_unique<Fort>(&active, &freeList));
        std::strncpy(forts.back()->name, name, sizeof forts.back()->name - 1);
        forts.back()->team = team;
        forts.back()->effectiveFlags = kFortPresent;
        if (!forts.back()->units) forts.back()->units = PtrArray::Create(kFortUnitCapacity);
        return forts.back().get();
    };
    PlayerView view;
    CurrentPlayerView = &view;
    TheGameSessionState.playerTeam = 1;
    BuildMenuTreeRoots(0);
    Fort* player = makeFort("Home", 1);
    Fort* raider = makeFort("Raider", 2);
    Fort* beta = makeFort("Beta", 1);
    const FortList savedList = TheFortList;
    player->next = raider;
    raider->next = beta;
    beta->next = nullptr;
    TheFortList.first = player;
    view.followed = view.home = player;
    AddFortItemToTree(player);
    AddFortItemToTree(raider);
    AddFortItemToTree(beta);
    UpdateMenuTree();
    TheMenuTreeViews.built = 1;

    GameScreenGui gui;
    TheGameScreenGui = &gui;
    gui.CheckViewSize();
    UpdateGameScreenGui();
    DrawGameScreenGuiLocked();
    // Each control's first picture at its own place, through the same
    // sprite drawing the controls use, on the locked interface surface.
    SurfaceDesc desc;
    ASSERT_FALSE(Failed(LockGuiSurface(info_->guiSurface, &desc)));
    AttachDrawTarget(desc.surface, desc.pitch, desc.width, desc.height);
    const ClipRect screen{0, 0, 640, 480};
    for (const TreeControlPlace& place : TreeControlPlaces())
        if (std::strcmp(place.name, "jewel") != 0)  // the jewels draw themselves
            gui.DrawSpriteAndAdd(CurrentGuiSprites.main[place.firstSprite], screen, 0, kPanelList, 1);
    const GuiControlLayout& c = CurrentGuiLayout->controls;
    const int usedCells[][2] = {{1, 4}, {0, 0}, {0, 1}, {0, 2}, {0, 3}};
    for (const auto& cell : usedCells)
        gui.DrawSpriteAtAndAdd(c.infoGridX[cell[0]], c.infoGridY[cell[1]], CurrentGuiSprites.main[60], screen, 0,
                               kPanelList, 1);
    info_->guiSurface->Unlock();
    DetachDrawTargets();
    gui.FlushDirtyRects();
    DrawScreenTopLayer();
    TheGameScreenGui = nullptr;
    DestroyMenuTreeRoots();
    TheFortList = savedList;

    const uint64_t expected = bits == 16 ? 0x8f337c0d6780f81bull : 0x368745ad9b97e7full;
    const uint64_t hash = PanelHash(info_->backBuffer);
    if (hash != expected) {
        const std::string path = SavePng(info_->backBuffer, "velmora_tree_panel_" + std::to_string(bits));
        ADD_FAILURE() << "hash " << hash << " (" << std::hex << hash << "); picture at " << path;
    }
}

}  // namespace
}  // namespace velmora
