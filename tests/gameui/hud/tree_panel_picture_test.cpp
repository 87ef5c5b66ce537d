// The tree panel as a picture, at 16 and at 8 bits on the software device:
// a full redraw of the 640 x 480 interface with a game's tree (the player's
// fortress, an enemy, a friend and a ground group) built by the tree's
// driver, the jewels drawn by themselves and every other control's picture
// drawn at its layout place by the interface's own sprite drawing. The hash of the panel's part of the back
// buffer is fixed per depth; a PNG of the whole buffer is written on a
// mismatch so the picture can be looked at. The first view's scroll arrows
// stand at its right edge, at its top and at its bottom above the radar.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw2d/gui_colours.h"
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
#include "gameui/tree/tree_control_layout.h"
#include "gameui/tree/tree_item_classes.h"
#include "gameui/tree/tree_hud.h"
#include "gameui/tree/tree_state.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "gameui/tree/tree_event.h"
#include "support/fort/recording_fakes.h"
#include "unit/fire_on_command.h"
#include "unit/fort_unit.h"
#include "gameui/tree/menu_tree_views.h"
#include "host/display/surface.h"
#include "render/framework/current_palette.h"
#include "support/surface_picture.h"
#include "support/gui_sheet_writer.h"

namespace velmora {
namespace {

// The tree panel's rectangle at 640 x 480 (its frame sprite).
constexpr int32_t kPanelLeft = 512, kPanelTop = 18, kPanelRight = 640, kPanelBottom = 278;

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
    // The 640 x 480 display at the depth, with the game's art and fonts.
    void StartInterface(int bits) {
        test::ResetHudWorld();
        SelectGuiLayout(640);
        ASSERT_TRUE(WriteSheets());
        ASSERT_TRUE(CreateDisplay(640, 480, bits));
        ASSERT_EQ(LoadGuiArt(), 1);
        InitGuiSprites();
        InitGuiFonts();
    }
    PlayerView* savedView_ = CurrentPlayerView;
};
INSTANTIATE_TEST_SUITE_P(Depths, TreePanelPicture, ::testing::Values(16, 8));

TEST_P(TreePanelPicture, TheTreeAndItsControls) {
    const int bits = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartInterface(bits));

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

    const uint64_t expected = bits == 16 ? 0x2b4403297d7ac7d8ull : 0x7784988afde47fc3ull;
    test::ExpectArtPictureHash(info_->backBuffer, expected, "velmora_tree_panel_" + std::to_string(bits), kPanelLeft,
                               kPanelTop, kPanelRight, kPanelBottom);
}

// The marks a word leaves in a rectangle of the interface surface, cut to
// their bounding box, a row a string: '#' where a pixel differs from the
// rectangle's background (its top-left pixel).
std::vector<std::string> WordMarks(const SurfaceView& v, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const uint32_t background = test::SurfacePixel(v, left, top);
    int32_t x0 = right, y0 = bottom, x1 = left - 1, y1 = top - 1;
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x)
            if (test::SurfacePixel(v, x, y) != background)
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    std::vector<std::string> rows;
    for (int32_t y = y0; y <= y1; ++y) {
        std::string row;
        for (int32_t x = x0; x <= x1; ++x) row += test::SurfacePixel(v, x, y) != background ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// In the builder's test drive the first command button is the way back:
// drawn by the button's own routine, inside its bevel it reads "RETURN" as
// the interface's small font writes it, plain and while current.
TEST_P(TreePanelPicture, TheTestDrivesReturnButtonReadsReturn) {
    const int bits = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartInterface(bits));
    PlayerView view;
    CurrentPlayerView = &view;
    BuildMenuTreeRoots(0);
    GameScreenGui gui;
    TheGameScreenGui = &gui;
    gui.CheckViewSize();
    const uint8_t savedBuilder = TreeBuilderRunning;
    TreeBuilderRunning = 1;
    MenuTreeItem* back = nullptr;
    for (MenuTreeItem* c = MenuTreeRoots[kCommandButtonRoot]->firstChild; c; c = c->next)
        if (static_cast<CommandButtonItem*>(c)->index == 0) back = c;
    ASSERT_NE(back, nullptr);
    for (const bool current : {false, true}) {
        SCOPED_TRACE(current ? "current" : "plain");
        CurrentTreeHit.item = current ? back : nullptr;
        SurfaceDesc desc;
        ASSERT_FALSE(Failed(LockGuiSurface(info_->guiSurface, &desc)));
        AttachDrawTarget(desc.surface, desc.pitch, desc.width, desc.height);
        RequestHudFullRedraw();
        back->Draw(0, 0);
        ClearHudFullRedraw();
        // The small font's own writing of the word, on a clear stretch of
        // the surface below the panels.
        const ClipRect screen{0, 0, 640, 480};
        DrawPrimitiveTable.DrawText(TreeControlFont(), 229, 40, 300, "RETURN", screen);
        info_->guiSurface->Unlock();
        DetachDrawTargets();
        SurfaceView v;
        ASSERT_FALSE(Failed(info_->guiSurface->LockView(&v)));
        ASSERT_GT(back->rowWidth, 4);
        ASSERT_GT(back->rowHeight, 4);
        const std::vector<std::string> onButton = WordMarks(v, back->rowX + 2, back->rowY + 2,
                                                            back->rowX + back->rowWidth - 2,
                                                            back->rowY + back->rowHeight - 2);
        const std::vector<std::string> written = WordMarks(v, 30, 290, 120, 320);
        info_->guiSurface->Unlock();
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(onButton, written);
    }
    CurrentTreeHit = {};
    TreeBuilderRunning = savedBuilder;
    TheGameScreenGui = nullptr;
    DestroyMenuTreeRoots();
}

// The information buttons' words, drawn by the buttons' own routine on the
// interface surface with the game's art and fonts at every screen size:
// every mark of a label lies on its button's face, none on the two-pixel
// bevel round it (the bevel's pixels stay those of the button's picture),
// and all of the label's letters are there. SELF DESTRUCT's "DESTRUCT" is
// wider than the face and is split; DESTROY fills the face exactly.
TEST_P(TreePanelPicture, EveryInformationButtonsWordsLieInsideItsBevel) {
    const int bits = GetParam();
    struct Shown {
        uint32_t mask;
        int index, sprite;
        const char* letters;  // the label without its spaces
    };
    const Shown shown[] = {{0x1, 0, 60, "STATS"},
                           {0x2, 1, 60, "DESTROY"},
                           {0x8, 3, 64, "SELFDESTRUCT"},
                           {0x10, 4, 64, "SENDMESSAGE"},
                           {0x200, 9, 64, "CANCEL"}};
    for (const int32_t width : {640, 800, 1024}) {
        SCOPED_TRACE(width);
        const int32_t height = width * 3 / 4;
        test::ResetHudWorld();
        SelectGuiLayout(width);
        ASSERT_TRUE(WriteSheets());
        ASSERT_TRUE(CreateDisplay(width, height, bits));
        ASSERT_EQ(LoadGuiArt(), 1);
        InitGuiSprites();
        InitGuiFonts();
        FortList active, freeList;
        Fort home(&active, &freeList);
        std::strncpy(home.name, "Home", sizeof home.name - 1);
        home.team = 1;
        home.effectiveFlags = kFortPresent;
        PlayerView view;
        view.followed = view.home = &home;
        CurrentPlayerView = &view;
        BuildMenuTreeRoots(0);
        GameScreenGui gui;
        TheGameScreenGui = &gui;
        gui.CheckViewSize();
        for (const Shown& want : shown) {
            SCOPED_TRACE(want.letters);
            TreeSelection.commandMask = want.mask;
            MenuTreeRoots[kInfoButtonRoot]->Update();
            InfoButtonItem* button = nullptr;
            for (MenuTreeItem* c = MenuTreeRoots[kInfoButtonRoot]->firstChild; c; c = c->next)
                if (static_cast<InfoButtonItem*>(c)->index == want.index) button = static_cast<InfoButtonItem*>(c);
            ASSERT_NE(button, nullptr);
            const GuiSprite& picture = CurrentGuiSprites.main[want.sprite];
            ASSERT_GT(picture.width, 8);
            SurfaceDesc desc;
            ASSERT_FALSE(Failed(LockGuiSurface(info_->guiSurface, &desc)));
            AttachDrawTarget(desc.surface, desc.pitch, desc.width, desc.height);
            RequestHudFullRedraw();
            button->Draw(0, 0);
            ClearHudFullRedraw();
            // The button's bare picture and the label's letters in the same
            // font and colour, on a clear stretch below the panels.
            const ClipRect screen{0, 0, width, height};
            const int32_t bareX = 20, bareY = height - 60, lettersX = 80, lettersY = height - 60;
            gui.DrawSpriteAtAndAdd(bareX, bareY, picture, screen, 0, kPanelList, 1);
            ASSERT_NE(DrawPrimitiveTable.DrawHSpan, nullptr);
            for (int32_t y = lettersY - 4; y < lettersY + 20; ++y)
                DrawPrimitiveTable.DrawHSpan(lettersX - 4, 130, y, GuiColours[0], screen);
            DrawPrimitiveTable.DrawText(TreeControlFont(), GuiColours[7], lettersX, lettersY, want.letters, screen);
            info_->guiSurface->Unlock();
            DetachDrawTargets();
            SurfaceView v;
            ASSERT_FALSE(Failed(info_->guiSurface->LockView(&v)));
            ASSERT_EQ(button->rowWidth, picture.width);
            const int32_t rim = 2;
            int32_t onBevel = 0, onFace = 0;
            for (int32_t y = 0; y < picture.height; ++y)
                for (int32_t x = 0; x < picture.width; ++x) {
                    const bool changed = test::SurfacePixel(v, button->rowX + x, button->rowY + y) !=
                                         test::SurfacePixel(v, bareX + x, bareY + y);
                    const bool face = x >= rim && x < picture.width - rim && y >= rim && y < picture.height - rim;
                    if (changed) ++(face ? onFace : onBevel);
                }
            const uint32_t background = test::SurfacePixel(v, lettersX - 2, lettersY - 2);
            int32_t ink = 0;
            for (int32_t y = lettersY; y < lettersY + 16; ++y)
                for (int32_t x = lettersX; x < lettersX + 120; ++x) ink += test::SurfacePixel(v, x, y) != background;
            info_->guiSurface->Unlock();
            EXPECT_EQ(onBevel, 0) << "marks of the label on the bevel of the button at " << button->rowX << ", "
                                  << button->rowY;
            EXPECT_GT(ink, 0);
            EXPECT_GE(onFace, ink) << "every letter of the label is on the face";
        }
        TheGameScreenGui = nullptr;
        DestroyMenuTreeRoots();
        ResetTreeSelection();
        CurrentPlayerView = savedView_;
        for (BitmapFont& font : GuiFonts) font = BitmapFont{};
        ReleaseGuiArt();
        D3DAppCleanup();
    }
}

// An information button that goes off with a change of selection leaves
// no trace: the panel is drawn frame after frame as the game draws it (the
// tree's update, the interface's update and drawing), and after each
// click on a row the buttons' grid holds what a whole redraw of the same
// state draws. The player's fortress (followed, nothing selected) shows
// SELF DESTRUCT; it carries a cannon (DESTROY) and a battery fired on
// command (DESTROY and ACTIVATE). SELF DESTRUCT, once the cannon was
// clicked, and ACTIVATE, once the cannon was clicked after the battery,
// stayed drawn and did nothing.
TEST_P(TreePanelPicture, AnInformationButtonThatGoesOffLeavesNoTrace) {
    const int bits = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartInterface(bits));
    test::RecordingSoundSink sounds;

    // Two unit types: a cannon, and a battery that fires on command.
    constexpr int kCannonRow = 2, kBatteryRow = 5;
    const UnitType savedCannon = *UnitTypeAt(kCannonRow), savedBattery = *UnitTypeAt(kBatteryRow);
    auto setType = [](int row, const char* name, uint32_t weaponFlags, uint8_t action) {
        UnitType& t = *UnitTypeAt(row);
        t = UnitType{};
        const std::string bytes = std::string(name) + '\0';
        const uint32_t offset = AppendUnitDataStrings(bytes.data(), bytes.size());
        t.nameOffset[0] = t.nameOffset[1] = offset;
        t.category = 1;
        t.techLevel = 1.0f;
        t.maxHitPoints = 100.0f;
        t.weaponFlags = weaponFlags;
        t.familyAAction = action;
        t.buildable = 1;
    };
    setType(kCannonRow, "CANNON", 0, 0);
    setType(kBatteryRow, "BATTERY", kFireOnCommandFlags, 2);

    FortList active, freeList;
    Fort home(&active, &freeList);
    std::strncpy(home.name, "Home", sizeof home.name - 1);
    home.team = 1;
    home.x = 400.0f;
    home.z = -250.0f;
    home.heading = 0.7f;
    home.effectiveFlags = kFortPresent;
    if (!home.units) home.units = PtrArray::Create(kFortUnitCapacity);
    std::vector<std::unique_ptr<FortUnit>> units;
    auto addUnit = [&](int row) {
        units.push_back(std::make_unique<FortUnit>());
        FortUnit* u = units.back().get();
        u->fort = u->owner = &home;
        u->type = UnitTypeAt(row);
        u->typeIndex = row;
        u->hitPoints = 100.0f;
        u->inverseMaxHitPoints = 0.01f;
        home.units->Append(u);
        return u;
    };
    FortUnit* cannon = addUnit(kCannonRow);
    FortUnit* battery = addUnit(kBatteryRow);
    PlayerView view;
    CurrentPlayerView = &view;
    TheGameSessionState.playerTeam = 1;
    BuildMenuTreeRoots(0);
    const FortList savedList = TheFortList;
    home.next = nullptr;
    TheFortList.first = &home;
    view.followed = view.home = &home;
    AddFortItemToTree(&home);
    ASSERT_NE(cannon->treeNode, nullptr);
    ASSERT_NE(battery->treeNode, nullptr);
    TheMenuTreeViews.built = 1;

    GameScreenGui gui;
    TheGameScreenGui = &gui;
    // A frame as the game runs it; the buttons' grid as it stands on the
    // interface surface after it.
    const GuiControlLayout& grid = CurrentGuiLayout->controls;
    const int32_t left = grid.infoGridX[0], top = grid.infoGridY[0];
    const int32_t right = grid.infoGridX[2] + grid.infoButtonWidth, bottom = grid.infoGridY[4] + grid.infoButtonHeight;
    auto frame = [&] {
        UpdateMenuTree();
        gui.CheckViewSize();
        UpdateGameScreenGui();
        DrawGameScreenGuiLocked();
        gui.EndFrame();
        SurfaceView v;
        std::vector<uint32_t> pixels;
        if (Failed(info_->guiSurface->LockView(&v))) return pixels;
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x) pixels.push_back(test::SurfacePixel(v, x, y));
        info_->guiSurface->Unlock();
        return pixels;
    };
    auto whole = [&] {
        gui.InvalidateAll();
        return frame();
    };
    uint8_t press[kTreeEventSize] = {};
    WriteTreeEvent(kTreeEventPress, 0, 0, press);
    // Nothing selected at first (the fortress followed: SELF DESTRUCT),
    // then a click on a row after another.
    struct Step {
        const char* name;
        FortUnit* unit;
        uint32_t mask;
    };
    const Step steps[] = {
        {"the cannon (DESTROY; SELF DESTRUCT goes)", cannon, 2},
        {"the battery (DESTROY, ACTIVATE)", battery, 6},
        {"the cannon (DESTROY; ACTIVATE goes)", cannon, 2},
        {"the battery again", battery, 6},
    };
    std::vector<uint32_t> before = whole();
    ASSERT_EQ(TreeSelection.commandMask, 8u);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        frame();
        step.unit->treeNode->OnInput(0, press);
        const std::vector<uint32_t> after = frame();
        ASSERT_EQ(TreeSelection.commandMask, step.mask);
        const std::vector<uint32_t> redrawn = whole();
        ASSERT_EQ(after.size(), size_t((right - left) * (bottom - top)));
        EXPECT_NE(before, redrawn) << "the buttons shown changed";
        EXPECT_EQ(after, redrawn) << "the grid after the change is not what a whole redraw draws";
        before = redrawn;
    }

    TheGameScreenGui = nullptr;
    DestroyMenuTreeRoots();
    TheFortList = savedList;
    if (home.units) PtrArray::Destroy(home.units);
    home.units = nullptr;
    *UnitTypeAt(kCannonRow) = savedCannon;
    *UnitTypeAt(kBatteryRow) = savedBattery;
}

}  // namespace
}  // namespace velmora
