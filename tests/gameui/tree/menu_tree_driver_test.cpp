#include "gameui/tree/menu_tree_driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/app_state.h"
#include "fort/fort.h"
#include "frontend/builder_screen_mode.h"
#include "gameui/hud/game_screen_gui.h"
#include "game/game_session_state.h"
#include "game/player_view.h"
#include "gameui/radar/nav_points.h"
#include "gameui/radar/radar.h"
#include "gameui/tree/menu_tree_view.h"
#include "gameui/tree/tree_item_classes.h"
#include "world/world_model.h"
#include "tree_test_support.h"

namespace velmora::test {
namespace {

// The forts root's children as "type:name" words.
std::string ChildListing(MenuTreeItem* root) {
    std::string out;
    for (MenuTreeItem* c = root->firstChild; c; c = c->next) {
        if (!out.empty()) out += " ";
        out += std::to_string(c->GetType()) + ":" + c->name;
    }
    return out;
}

class DriverTest : public TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        savedView_ = CurrentPlayerView;
        CurrentPlayerView = &view_;
        TheGameSessionState.playerTeam = 1;
        view_.viewMode = 0;
        BuilderFlag = 0;
        BuilderTestDrive = 0;
    }
    void TearDown() override {
        BuilderFlag = 0;
        BuilderTestDrive = 0;
        DestroyMenuTreeRoots();
        TreeBuilderRunning = 0;
        CurrentPlayerView = savedView_;
        TreeTest::TearDown();
    }
    Fort* MakeFort(const char* name, uint32_t team) {
        forts_.push_back(std::make_unique<Fort>(&active_, &free_));
        Fort* fort = forts_.back().get();
        std::strncpy(fort->name, name, sizeof fort->name - 1);
        fort->team = team;
        return fort;
    }
    PlayerView view_;
    PlayerView* savedView_ = nullptr;
    FortList active_;
    FortList free_;
    std::vector<std::unique_ptr<Fort>> forts_;
};

TEST_F(DriverTest, FortsAndGroundGroupsSortWithOneSeparatorBetweenGroups) {
    BuildMenuTreeRoots(0);
    Fort* player = MakeFort("Home", 1);
    view_.followed = player;
    AddFortItemToTree(MakeFort("Beta", 1));
    AddFortItemToTree(MakeFort("Raider", 2));
    AddFortItemToTree(player);
    AddFortItemToTree(MakeFort("Alpha", 1));
    MenuTreeItem* forts = MenuTreeRoots[kFortsRoot];
    EXPECT_EQ(ChildListing(forts), "1:Home 0:SEPARATOR 2:Raider 0:SEPARATOR 4:Alpha 4:Beta");
    WorldObject rockB, tower, rockA;
    std::strcpy(rockB.label, "Rock B");
    std::strcpy(tower.label, "Tower");
    std::strcpy(rockA.label, "Rock A");
    AddGroundEntryToTree(&rockB, 6);
    AddGroundEntryToTree(&tower, 3);
    AddGroundEntryToTree(&rockA, 6);
    EXPECT_EQ(ChildListing(forts),
              "1:Home 0:SEPARATOR 2:Raider 0:SEPARATOR 3:ENEMY GROUND 0:SEPARATOR 4:Alpha 4:Beta 0:SEPARATOR "
              "6:FLOATSTONE");
    MenuTreeItem* floatstone = forts->firstChild;
    while (floatstone->next) floatstone = floatstone->next;
    EXPECT_STREQ(floatstone->firstChild->name, "Rock A");
    EXPECT_STREQ(floatstone->firstChild->next->name, "Rock B");
    // The ground entries point at these objects: in the game the world
    // outlives the tree, so the tree goes first here too.
    DestroyMenuTreeRoots();
}

TEST_F(DriverTest, RemovingTheOnlyFortOfAGroupLeavesNoDoubleSeparator) {
    BuildMenuTreeRoots(0);
    Fort* player = MakeFort("Home", 1);
    view_.followed = player;
    AddFortItemToTree(player);
    MenuTreeItem* enemy = AddFortItemToTree(MakeFort("Raider", 2));
    AddFortItemToTree(MakeFort("Alpha", 1));
    MenuTreeItem* forts = MenuTreeRoots[kFortsRoot];
    enemy->Detach();  // its fortress leaves: the row flags itself and goes
    forts->Update();
    RegroupSeparators(forts);
    EXPECT_EQ(ChildListing(forts), "1:Home 0:SEPARATOR 4:Alpha");
}

TEST_F(DriverTest, ControlsAreBuiltWithTwentyOrEighteenButtonsInReverse) {
    for (int32_t builder : {0, 1}) {
        BuildMenuTreeRoots(builder);
        std::vector<int32_t> indices;
        for (MenuTreeItem* c = MenuTreeRoots[kCommandButtonRoot]->firstChild; c; c = c->next)
            indices.push_back(static_cast<CommandButtonItem*>(c)->index);
        const std::vector<int32_t> outside = {20, 19, 18, 17, 15, 14, 13, 12, 11, 10, 9, 6, 5, 8, 7, 4, 3, 2, 1, 0};
        const std::vector<int32_t> inside = {20, 19, 18, 17, 13, 12, 11, 10, 9, 6, 5, 8, 7, 4, 3, 2, 1, 0};
        EXPECT_EQ(indices, builder ? inside : outside);
        EXPECT_EQ(static_cast<CommandButtonItem*>(MenuTreeRoots[kLowerCommandRoot]->firstChild)->index, 16);
        int jewels = 0;
        for (MenuTreeItem* c = MenuTreeRoots[kJewelRoot]->firstChild; c; c = c->next) {
            ++jewels;
            EXPECT_EQ(c->flags, 0x23u);
            EXPECT_STREQ(c->label, kJewelLabels[static_cast<JewelItem*>(c)->value]);
        }
        EXPECT_EQ(jewels, 9);
        EXPECT_STREQ(MenuTreeRoots[kJewelRoot]->firstChild->label, "AUTO TARGET GROUND");
        int info = 0;
        for (MenuTreeItem* c = MenuTreeRoots[kInfoButtonRoot]->firstChild; c; c = c->next) ++info;
        EXPECT_EQ(info, 10);
        EXPECT_EQ(MenuTreeRoots[kBuilderInfoRoot] != nullptr, builder != 0);
        ASSERT_NE(FirstTreeView, nullptr);
        EXPECT_EQ(SecondTreeView->x, builder ? CurrentTreeLayout().builderViewX : CurrentTreeLayout().viewX);
    }
}

TEST_F(DriverTest, TheSelectionFollowsTheShownTreeInTheFrameTheModeChanges) {
    BuildMenuTreeRoots(0);
    Fort* player = MakeFort("Home", 1);
    view_.followed = player;
    MenuTreeItem* fortItem = AddFortItemToTree(player);
    RebuildFortBuildingList(player, 0);
    // Items record themselves as selected while they update.
    struct Recorder final : MenuTreeItem {
        explicit Recorder(MenuTreeItem* p, int32_t* slot) : MenuTreeItem(p, nullptr), slot_(slot) {}
        void Update() override { ++*slot_; ++TreeSelection.selectedCount; }
        int32_t* slot_;
    };
    int32_t fortUpdates = 0, listUpdates = 0;
    new Recorder(fortItem, &fortUpdates);
    new Recorder(MenuTreeRoots[kBuildingListRoot]->firstChild, &listUpdates);
    // The fort item and the list item pass Update on to their recorders.
    UpdateMenuTree();
    EXPECT_EQ(TreeSelection.selectedCount, 1) << "mode 0: the forts tree counts after the reset";
    EXPECT_EQ(fortUpdates, 1);
    EXPECT_EQ(listUpdates, 1);
    EXPECT_EQ(FirstTreeView->contentHeight, FirstTreeView->height);
    view_.viewMode = 2;
    UpdateMenuTree();
    EXPECT_EQ(TreeSelection.selectedCount, 1) << "other modes: the building list counts after the reset";
    EXPECT_EQ(fortUpdates, 2);
    EXPECT_EQ(listUpdates, 2);
    view_.followed = nullptr;
    TreeSelection.selectedCount = 7;
    UpdateMenuTree();
    EXPECT_EQ(TreeSelection.selectedCount, 7) << "nothing without a followed fortress";
}

TEST_F(DriverTest, CommandMaskBySelection) {
    BuildMenuTreeRoots(0);
    Fort* player = MakeFort("Home", 1);
    Fort* enemy = MakeFort("Raider", 2);
    view_.followed = player;
    MenuTreeItem* own = AddFortItemToTree(player);
    MenuTreeItem* other = AddFortItemToTree(enemy);
    MenuTreeItem unit{MenuTreeRootTag{}};
    unit.multiSelect = 1;
    MenuTreeItem foreignUnit{MenuTreeRootTag{}};
    struct Case {
        const char* what;
        int32_t mode;
        MenuTreeItem* fort;
        MenuTreeItem* unitItem;
        int32_t count;
        bool following;
        uint32_t expected;
    };
    const Case cases[] = {
        {"own fortress", 0, own, nullptr, 1, true, 8},
        {"enemy fortress without a machine", 0, other, nullptr, 1, true, 0},
        {"own unit", 0, nullptr, &unit, 1, true, 2},
        {"another player's unit", 0, nullptr, &foreignUnit, 1, true, 0},
        {"several", 0, nullptr, &unit, 3, true, 2},
        {"nothing, following", 0, nullptr, nullptr, 0, true, 8},
        {"nothing, not following", 0, nullptr, nullptr, 0, false, 0},
        {"other mode", 1, own, nullptr, 1, true, 0},
    };
    for (const Case& c : cases) {
        ResetTreeSelection();
        view_.viewMode = uint32_t(c.mode);
        TreeSelection.selectedFort = c.fort;
        TreeSelection.selectedUnit = c.unitItem;
        TreeSelection.selectedCount = c.count;
        view_.followed = c.following ? player : nullptr;
        UpdateCommandButtonMask();
        EXPECT_EQ(TreeSelection.commandMask, c.expected) << c.what;
    }
    TreeSelection.selectedFort = nullptr;
}

TEST_F(DriverTest, DestroyAndBuildAgainLeavesNoItems) {
    const int32_t before = MenuTreeItemsAlive();
    BuildMenuTreeRoots(1);
    view_.followed = MakeFort("Home", 1);
    AddFortItemToTree(view_.followed);
    RebuildFortBuildingList(view_.followed, 1);
    EXPECT_GT(MenuTreeItemsAlive(), before);
    DestroyMenuTreeRoots();
    EXPECT_EQ(MenuTreeItemsAlive(), before);
    for (MenuTreeItem* root : MenuTreeRoots) EXPECT_EQ(root, nullptr);
    EXPECT_EQ(FirstTreeView, nullptr);
    EXPECT_EQ(TheRadarDisplay, nullptr) << "the radar goes with the tree";
    BuildMenuTreeRoots(0);
    EXPECT_NE(TheRadarDisplay, nullptr) << "a game's tree shows its radar from the start";
    DeleteMenuTreeRoots();
    EXPECT_EQ(MenuTreeRoots[kFortsRoot], nullptr);
    EXPECT_NE(MenuTreeRoots[kJewelRoot], nullptr);
    DestroyMenuTreeRoots();
    EXPECT_EQ(MenuTreeItemsAlive(), before);
}

// In the builder, the tree update follows the screen the HUD draws: on the
// builder's tree-only screen the builder's own roots count for the
// selection and the game's controls rest; in its test drive the forts tree
// counts as in a game.
TEST_F(DriverTest, TheBuilderTreeUpdateFollowsTheBuilderScreen) {
    BuildMenuTreeRoots(1);
    Fort* player = MakeFort("Home", 1);
    view_.followed = player;
    MenuTreeItem* fortItem = AddFortItemToTree(player);
    RebuildFortBuildingList(player, 1);
    // Each recorder counts its updates and marks the selection with its own
    // weight, so the selection tells which root was updated after the reset.
    struct Recorder final : MenuTreeItem {
        Recorder(MenuTreeItem* p, int32_t* slot, int32_t weight)
            : MenuTreeItem(p, nullptr), slot_(slot), weight_(weight) {}
        void Update() override { ++*slot_, TreeSelection.selectedCount += weight_; }
        int32_t* slot_;
        int32_t weight_;
    };
    int32_t fortUpdates = 0, listUpdates = 0, jewelUpdates = 0;
    new Recorder(fortItem, &fortUpdates, 1);
    new Recorder(MenuTreeRoots[kBuilderBuildingListRoot]->firstChild, &listUpdates, 10);
    new Recorder(MenuTreeRoots[kJewelRoot], &jewelUpdates, 0);
    struct Case {
        const char* what;
        uint8_t builder, testDrive;
        int32_t selected, jewelUpdates;
    };
    const Case cases[] = {
        {"the builder's tree screen", 1, 0, 10, 0},
        {"the builder's test drive", 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        BuilderFlag = c.builder;
        BuilderTestDrive = c.testDrive;
        EXPECT_EQ(HudBuilderTreeMode(), c.testDrive == 0) << c.what << ": the HUD's builder screen";
        fortUpdates = listUpdates = jewelUpdates = 0;
        UpdateMenuTree();
        EXPECT_EQ(TreeSelection.selectedCount, c.selected) << c.what << ": the root updated after the reset";
        EXPECT_EQ(fortUpdates, 1) << c.what;
        EXPECT_EQ(listUpdates, 1) << c.what;
        EXPECT_EQ(jewelUpdates, c.jewelUpdates) << c.what << ": the game's controls";
    }
}

// A new game's tree opens the goals panel on the message page; a loaded
// game's views open on the navigation page when a nav point is current.
TEST_F(DriverTest, TheGoalsPanelOpensOnThePageTheTreeSetUpChooses) {
    GameScreenGui& gui = *screen_;
    gui.goalsPageShown = gui.goalsPageRequested = kGoalsPageGoals;
    BuildMenuTree();
    EXPECT_EQ(gui.goalsPageShown, kGoalsPageMessage);
    EXPECT_EQ(gui.goalsPageRequested, kGoalsPageMessage);
    DestroyMenuTree();
    WorldObject nav;
    struct Case {
        WorldObject* current;
        int32_t page;
    };
    for (const Case& c : {Case{nullptr, kGoalsPageMessage}, Case{&nav, kGoalsPageNavigation}}) {
        TheNavPoints = NavPointSlots{};
        if (c.current) TheNavPoints.slots[0] = c.current, TheNavPoints.current = 0;
        gui.goalsPageShown = gui.goalsPageRequested = kGoalsPageGoals;
        CreateMenuTreeViews();
        EXPECT_EQ(gui.goalsPageShown, c.page);
        EXPECT_EQ(gui.goalsPageRequested, c.page);
        DestroyMenuTree();
    }
    TheNavPoints = NavPointSlots{};
}

}  // namespace
}  // namespace velmora::test
