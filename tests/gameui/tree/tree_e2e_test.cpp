// End to end, headless: a game's tree with the player's fortress, an enemy,
// two friends and ground objects, built by the driver, updated and drawn
// frame by frame into a 16-bit picture through the real primitives; the
// down arrow held on a manual clock scrolls at the press, after 500 ms and
// then every 100 ms; a click on the enemy's row highlights it; the
// expander of a ground group folds it; the tree is destroyed without leak.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/app_state.h"
#include "fort/fort.h"
#include "fort/fort_flags.h"
#include "game/game_clock.h"
#include "game/game_session_state.h"
#include "game/player_view.h"
#include "game/view_input_keys.h"
#include "gameui/art/gui_art.h"
#include "gameui/draw2d/gui_colours.h"
#include "gameui/draw_canvas.h"
#include "gameui/gui_layout.h"
#include "gameui/text/bitmap_font.h"
#include "gameui/tree/menu_tree_driver.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/menu_tree_view.h"
#include "gameui/tree/tree_hud.h"
#include "gameui/tree/tree_layout.h"
#include "gameui/tree/tree_state.h"
#include "gameui/tree/tree_event.h"
#include "platform/base/clock.h"
#include "platform/sound/game_sound.h"
#include "world/world_model.h"

namespace velmora::test {
namespace {

class QuietSound final : public GameSoundSink {
public:
    void PlaySoundAt(int, float, float, float, int) override {}
    void PlaySoundClassDefault(int) override {}
    void PlaySoundKey(int key) override { keys.push_back(key); }
    std::vector<int> keys;
};

void MouseEvent(uint8_t (&event)[kTreeEventSize], uint8_t code, int32_t x, int32_t y) {
    WriteTreeEvent(code, x, y, event);
}

TEST(TreeEndToEnd, BuildScrollClickFoldAndDestroy) {
    ManualClock clock(5000);
    SetClock(&clock);
    TheGameClock.Reset();
    TheGameClock.base = 0;
    QuietSound sound;
    SetGameSoundSink(&sound);
    SelectGuiLayout(640);
    const TreeLayout& layout = CurrentTreeLayout();
    FullScreenClip = {0, 0, 640, 480};
    TreePanelClip = layout.panelClip;
    Canvas canvas(16, 640, 480);
    SelectSpritePrimitives(16);
    SelectTextPrimitives(16);
    for (int row = 0; row < kGuiColourRampCount; ++row)
        for (int k = 0; k < kGuiColourRampLength; ++k) GuiColourRamps[row][k] = uint8_t(16 + row * 24 + k);
    BuilderFlag = 0;
    SampledViewKeys = {};

    FortList active, freeList;
    std::vector<std::unique_ptr<Fort>> forts;
    auto makeFort = [&](const char* name, uint32_t team) {
        forts.push_back(std::make_unique<Fort>(&active, &freeList));
        std::strncpy(forts.back()->name, name, sizeof forts.back()->name - 1);
        forts.back()->team = team;
        forts.back()->effectiveFlags = kFortPresent;  // in play, all at the origin
        return forts.back().get();
    };
    PlayerView view;
    PlayerView* savedView = CurrentPlayerView;
    CurrentPlayerView = &view;
    TheGameSessionState.playerTeam = 1;
    const int32_t itemsBefore = MenuTreeItemsAlive();

    BuildMenuTreeRoots(0);
    Fort* player = makeFort("Home", 1);
    view.followed = player;
    AddFortItemToTree(player);
    MenuTreeItem* enemy = AddFortItemToTree(makeFort("Raider", 2));
    AddFortItemToTree(makeFort("Beta", 1));
    AddFortItemToTree(makeFort("Alpha", 1));
    std::vector<std::unique_ptr<WorldObject>> objects;
    auto makeObject = [&](const std::string& label) {
        objects.push_back(std::make_unique<WorldObject>());
        std::strncpy(objects.back()->label, label.c_str(), sizeof objects.back()->label - 1);
        return objects.back().get();
    };
    AddGroundEntryToTree(makeObject("Tower"), 3);
    MenuTreeItem* floatstone = nullptr;
    for (int i = 1; i < 31; ++i) floatstone = AddGroundEntryToTree(makeObject("Rock " + std::to_string(100 + i)), 6)->parent;
    floatstone->flags |= kTreeExpanded;

    int32_t mouseX = 0, mouseY = 0;
    auto frame = [&] {
        UpdateMenuTree();
        MenuTreeRoots[kFortsRoot]->DrawChildren(layout.treeX, layout.treeY - FirstTreeView->scroll);
        FirstTreeView->Draw(mouseX, mouseY);
        ClearHudFullRedraw();
    };
    RequestHudFullRedraw();
    // A category finds its shown rows before they update, and a separator
    // its neighbours before they update: the groups appear in the second
    // frame, the separators beside them in the third.
    for (int i = 0; i < 3; ++i) {
        RequestHudFullRedraw();
        frame();
    }
    // Home, Raider, ENEMY GROUND, Alpha, Beta and the 30 rocks (the open
    // FLOATSTONE group shows no row of its own); the four separators
    // between the groups take 4 pixels each.
    EXPECT_EQ(FirstTreeView->contentHeight, 35 * 12 + 4 * 4 + 8);
    EXPECT_EQ(enemy->rowY, layout.treeY + 12 + 4);

    // A click on the enemy's row highlights it and repaints the row.
    // Right of the expander and the gauge box.
    const int32_t rowX = layout.treeX + 40, rowY = enemy->rowY + 4;
    const uint32_t before = canvas.At(rowX, rowY);
    MenuTreeHit hit;
    ASSERT_EQ(HitTestMenuTreePanel(MenuTreeRoots[kFortsRoot], rowX, rowY, &hit), 1);
    ASSERT_EQ(hit.item, enemy);
    const uint8_t press[kTreeEventSize] = {17, 0, 0, 0, 0};
    hit.item->OnInput(hit.part, press);
    EXPECT_TRUE(enemy->flags & kTreeHighlighted);
    EXPECT_EQ(sound.keys, std::vector<int>{156});
    enemy->rowDirty = -1;
    frame();
    EXPECT_NE(canvas.At(rowX, rowY), before) << "the highlighted row is drawn in its second colour set";

    // The down arrow held: a step at the press, none at 500 ms, one at 501,
    // then one every 100 ms.
    mouseX = FirstTreeView->x + 2;
    mouseY = FirstTreeView->y + FirstTreeView->height - 2;
    uint8_t event[kTreeEventSize];
    MouseEvent(event, 17, mouseX, mouseY);
    FirstTreeView->OnMouse(event);
    std::vector<int32_t> scrolls;
    for (int32_t t = 0; t <= 700; t += 50) {
        if (t) clock.Advance(t == 550 ? 1 : 50);
        FirstTreeView->AutoRepeat(mouseX, mouseY);
        frame();
        scrolls.push_back(FirstTreeView->scroll);
    }
    // Times after the press: 0 .. 500 every 50 ms, then 501, 551, 601, 651:
    // steps at the press, at 501 and at 651 (the first time past 601).
    const std::vector<int32_t> expected = {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 24, 24, 24, 36};
    EXPECT_EQ(scrolls, expected);
    MouseEvent(event, 18, mouseX, mouseY);
    FirstTreeView->OnMouse(event);

    // The floatstone group's expander folds the rocks away; the view's
    // content shrinks to fit and the scroll returns to the top.
    ASSERT_EQ(floatstone->firstChild != nullptr, true);
    hit = {};
    const int32_t ex = layout.treeX + 2;
    const int32_t ey = floatstone->rowY + 2;
    ASSERT_EQ(HitTestMenuTreePanel(MenuTreeRoots[kFortsRoot], ex, ey, &hit), 1);
    ASSERT_EQ(hit.item, floatstone);
    EXPECT_EQ(hit.part, 1);
    hit.item->OnInput(hit.part, press);
    frame();
    EXPECT_EQ(FirstTreeView->contentHeight, FirstTreeView->height);
    EXPECT_EQ(FirstTreeView->scroll, 0);

    DestroyMenuTreeRoots();
    EXPECT_EQ(MenuTreeItemsAlive(), itemsBefore);
    CurrentPlayerView = savedView;
    SetGameSoundSink(nullptr);
    SetClock(nullptr);
}

}  // namespace
}  // namespace velmora::test
