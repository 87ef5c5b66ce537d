// The selection tree is drawn where it answers the pointer: with the art
// loaded as the game loads it, a tree longer than its panel, scrolled by
// presses on its scroll bar's down arrow, and drawn as the interface draws
// it, changes no pixel that the panel's hit test and the scroll bar do not
// answer for (none over the command buttons above the panel, none over the
// radar below it, none right of the scroll bar).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_flags.h"
#include "game/app_state.h"
#include "game/game_clock.h"
#include "game/game_session_state.h"
#include "game/player_view.h"
#include "game/view_input_keys.h"
#include "gameui/art/gui_art.h"
#include "gameui/draw_canvas.h"
#include "gameui/gui_display.h"
#include "gameui/gui_layout.h"
#include "gameui/text/bitmap_font.h"
#include "gameui/tree/menu_tree_driver.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/menu_tree_view.h"
#include "gameui/tree/tree_event.h"
#include "gameui/tree/tree_hud.h"
#include "gameui/tree/tree_layout.h"
#include "gameui/tree/tree_state.h"
#include "platform/sound/game_sound.h"
#include "world/world_model.h"

namespace velmora::test {
namespace {

class SilentSound final : public GameSoundSink {
public:
    void PlaySoundAt(int, float, float, float, int) override {}
    void PlaySoundClassDefault(int) override {}
    void PlaySoundKey(int) override {}
};

constexpr uint32_t kUntouched = 0x1234;

class TreePanelDrawingTest : public GuiDisplayTest, public ::testing::WithParamInterface<int> {};

TEST_P(TreePanelDrawingTest, TheScrolledTreeIsDrawnOnlyWhereItAnswers) {
    const int32_t width = GetParam(), height = width * 3 / 4;
    TheGameClock.Reset();
    TheGameClock.base = 0;
    SilentSound sound;
    SetGameSoundSink(&sound);
    ASSERT_TRUE(WriteSheets());
    ASSERT_TRUE(CreateDisplay(width, height, 16));
    SelectGuiLayout(width);
    ASSERT_EQ(LoadGuiArt(), 1);
    Canvas canvas(16, width, height, kUntouched);
    SelectSpritePrimitives(16);
    SelectTextPrimitives(16);
    BuilderFlag = 0;
    SampledViewKeys = {};

    // Four fortresses away from the origin and thirty ground objects in one
    // open group: far more rows than the panel holds.
    FortList active, freeList;
    std::vector<std::unique_ptr<Fort>> forts;
    auto makeFort = [&](const char* name, uint32_t team) {
        forts.push_back(std::make_unique<Fort>(&active, &freeList));
        std::strncpy(forts.back()->name, name, sizeof forts.back()->name - 1);
        forts.back()->team = team;
        forts.back()->effectiveFlags = kFortPresent;
        return forts.back().get();
    };
    std::vector<std::unique_ptr<WorldObject>> objects;
    PlayerView view;
    PlayerView* savedView = CurrentPlayerView;
    CurrentPlayerView = &view;
    TheGameSessionState.playerTeam = 1;
    BuildMenuTreeRoots(0);
    // The tree goes, and the globals come back, however the test ends.
    struct Restore {
        PlayerView* view;
        ~Restore() {
            DestroyMenuTreeRoots();
            CurrentPlayerView = view;
            SetGameSoundSink(nullptr);
        }
    } restore{savedView};
    Fort* player = makeFort("Home", 1);
    view.followed = player;
    AddFortItemToTree(player);
    AddFortItemToTree(makeFort("Raider", 2));
    AddFortItemToTree(makeFort("Beta", 1));
    AddFortItemToTree(makeFort("Alpha", 1));
    MenuTreeItem* group = nullptr;
    for (int i = 1; i < 31; ++i) {
        objects.push_back(std::make_unique<WorldObject>());
        std::strncpy(objects.back()->label, ("Rock " + std::to_string(100 + i)).c_str(),
                     sizeof objects.back()->label - 1);
        group = AddGroundEntryToTree(objects.back().get(), 6)->parent;
    }
    group->flags |= kTreeExpanded;

    const TreeLayout& layout = CurrentTreeLayout();
    MenuTree& bar = *FirstTreeView;
    auto draw = [&] {
        UpdateMenuTree();
        MenuTreeRoots[kFortsRoot]->DrawChildren(CurrentGuiLayout->treeOriginX,
                                                CurrentGuiLayout->treeOriginY - bar.scroll);
        bar.Draw(0, 0);
        ClearHudFullRedraw();
    };
    for (int i = 0; i < 3; ++i) {
        RequestHudFullRedraw();
        draw();
    }
    ASSERT_GT(bar.contentHeight, bar.height + 72);

    // Six clicks on the down arrow, as the view input hands them over.
    const int32_t arrowX = bar.x + bar.buttonSize / 2, arrowY = bar.y + bar.height - bar.buttonSize / 2;
    uint8_t event[kTreeEventSize];
    for (int k = 0; k < 6; ++k) {
        WriteTreeEvent(17, arrowX, arrowY, event);
        bar.OnMouse(event);
        WriteTreeEvent(18, arrowX, arrowY, event);
        bar.OnMouse(event);
    }
    ASSERT_EQ(bar.scroll, 72);

    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) canvas.Set(x, y, kUntouched);
    RequestHudFullRedraw();
    draw();

    int32_t inside = 0, outside = 0;
    std::string first;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            if (canvas.At(x, y) == kUntouched) continue;
            MenuTreeHit hit;
            const bool answers = HitTestMenuTreePanel(MenuTreeRoots[kFortsRoot], x, y, &hit) != 0 ||
                                 bar.HitTestScrollBar(x, y, 0) != 0;
            if (answers) {
                ++inside;
            } else if (++outside == 1) {
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
    EXPECT_EQ(outside, 0) << "pixels drawn where neither the panel nor its scroll bar answers, the first at " << first
                          << " (panel from y " << layout.topLimit << ")";
    EXPECT_GT(inside, (layout.panelClip.right - layout.panelClip.left) * (layout.panelClip.bottom - layout.topLimit) / 2)
        << "the rows fill the panel";
    // A row drawn at the panel's top answers there.
    MenuTreeHit hit;
    EXPECT_EQ(HitTestMenuTreePanel(MenuTreeRoots[kFortsRoot], layout.treeX + 30, layout.topLimit + 1, &hit), 1);
}

INSTANTIATE_TEST_SUITE_P(Widths, TreePanelDrawingTest, ::testing::Values(640, 800, 1024));

}  // namespace
}  // namespace velmora::test
