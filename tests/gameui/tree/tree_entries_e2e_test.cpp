// The tree's rows at work in a small game: the player's fortress and an
// enemy flying into range, frames of UpdateMenuTree on a manual clock, and
// clicks found by the panel's hit test.
#include <gtest/gtest.h>

#include <algorithm>

#include "fort/fort_flags.h"
#include "game/camera_requests.h"
#include "game/game_clock.h"
#include "game/projection.h"
#include "gameui/view_size_state.h"
#include "platform/trig/vector_math.h"
#include "render/math/view_matrices.h"
#include "support/view_camera.h"
#include "game/unit_data.h"
#include "gameui/tree/menu_tree_driver.h"
#include "gameui/tree/menu_tree_view.h"
#include "gameui/tree/menu_tree_views.h"
#include "gameui/tree/tree_item_common.h"
#include "gameui/tree/tree_layout.h"
#include "gameui/tree/tree_state.h"
#include "gameui/tree/tree_event.h"
#include "platform/base/clock.h"
#include "render/math/projection_values.h"
#include "scene/render_scene.h"
#include "tree_entry_fixture.h"

namespace velmora::test {
namespace {

constexpr uint8_t kPressEvent[kTreeEventSize] = {17, 0, 0, 0, 0};

class TreeEntriesEndToEnd : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        SetClock(&clock_);
        TheGameClock.Reset();
        TheGameClock.base = 0;
        savedFar_ = ProjectionFar;
        ProjectionFar = 300.0f;
        savedList_ = TheFortList;
        // The camera 100 units behind the player's fortress, looking along +z.
        camera_.Place();
    }
    void TearDown() override {
        for (auto& fort : forts_) fort->next = nullptr;
        TheFortList = savedList_;
        ProjectionFar = savedFar_;
        camera_.Restore();
        SetClock(nullptr);
        EntryTest::TearDown();
    }
    // One frame: the tree's update, then its rows drawn in the shown view.
    void Frame() {
        clock_.Advance(32);
        ++SceneFrameCount;
        UpdateMenuTree();
        const TreeLayout& layout = CurrentTreeLayout();
        const bool forts = CameraCommandMode() == 0;
        MenuTree* view = forts ? FirstTreeView : SecondTreeView;
        MenuTreeRoots[forts ? kFortsRoot : kBuildingListRoot]->DrawChildren(layout.treeX, layout.treeY - view->scroll);
    }
    // A click in the panel on the row's text.
    MenuTreeItem* ClickRow(MenuTreeItem* row) {
        MenuTreeHit hit;
        const int32_t x = row->rowX + CurrentTreeLayout().metrics.indent + 40;
        const int32_t root = CameraCommandMode() == 0 ? kFortsRoot : kBuildingListRoot;
        if (HitTestMenuTreePanel(MenuTreeRoots[root], x, row->rowY + 4, &hit) != 1) return nullptr;
        hit.item->OnInput(hit.part, kPressEvent);
        return hit.item;
    }
    ManualClock clock_{1000};
    float savedFar_ = 0.0f;
    FortList savedList_;
    CameraBehindOrigin camera_;
};

TEST_F(TreeEntriesEndToEnd, DetectSelectSetTargetsFilterAndBuild) {
    SetType(1, 1, 1.0f, "Gun");
    SetType(5, 0, 1.0f, "Tower");
    DestroyMenuTreeRoots();  // the game builds its own
    const int32_t itemsBefore = MenuTreeItemsAlive();
    Fort* player = MakeFort("Home", 1);
    Fort* enemy = MakeFort("Raider", 2, 2000.0f, 0.0f);
    // The fortress list of the game: the player's, then the enemy.
    player->next = enemy;
    enemy->next = nullptr;
    TheFortList.first = player;
    view_.followed = view_.home = player;
    view_.Reset();
    FortUnit* gun = AddUnit(player, 1);
    gun->targetSearchMode = 3;
    enemy->commandUnit = AddUnit(enemy, 5);
    AddUnit(enemy, 1);
    // The game's tree: roots, then the fortress nodes.
    BuildMenuTreeRoots(0);
    SceneFrameCount = 0;
    AddFortNodesToMenuTree(player);
    FortItem* home = static_cast<FortItem*>(player->attachments[0]);
    ASSERT_NE(home, nullptr);
    home->firstChild->flags |= kTreeExpanded;
    auto* raider = static_cast<FortItem*>(enemy->attachments[0]);
    ASSERT_NE(raider, nullptr);
    for (MenuTreeItem* unitRow = home->firstChild->firstChild; unitRow; unitRow = unitRow->next)
        EXPECT_EQ(static_cast<UnitItem*>(unitRow)->unit, gun);

    // The enemy flies in, 200 units a frame: first seen by the radar at
    // 800, in view at 300.
    std::vector<uint32_t> flashes;
    std::vector<int> firstSound;
    for (int f = 0; f < 12; ++f) {
        if (enemy->x > 200.0f) enemy->x -= 200.0f;  // then it stays in view
        sound_.Clear();
        Frame();
        if (!sound_.defaults.empty()) firstSound.push_back(int(enemy->x));
        flashes.push_back(raider->flags & (kTreeLabelAlertA | kTreeLabelAlertB));
        if (enemy->x == 800.0f) {
            EXPECT_EQ(sound_.defaults, std::vector<int>{177 + 5}) << "sighted far";
        }
        if (f == 8) {
            EXPECT_EQ(sound_.defaults, std::vector<int>{194}) << "in view";
        }
    }
    EXPECT_EQ(firstSound, (std::vector<int>{800, 200}));
    // Six flashes from the sighting at 800 (the sixth frame), alternating
    // colours; coming into view raises no second alert.
    const std::vector<uint32_t> expected = {0, 0, 0, 0, 0, kTreeLabelAlertB, kTreeLabelAlertA, kTreeLabelAlertB,
                                            kTreeLabelAlertA, kTreeLabelAlertB, kTreeLabelAlertA, 0};
    EXPECT_EQ(flashes, expected);
    EXPECT_TRUE(raider->Visible());
    EXPECT_NE(raider->firstChild, nullptr) << "its units are listed once in view";
    EXPECT_EQ(enemy->detected, 1);

    // A click on the player's gun selects it; a jewel gives it a target.
    MenuTreeItem* gunRow = home->firstChild->firstChild;
    ASSERT_EQ(ClickRow(gunRow), gunRow);
    Frame();
    EXPECT_EQ(TreeSelection.selectedUnit, gunRow);
    EXPECT_EQ(TreeSelection.selectionId, 3);
    EXPECT_EQ(TreeSelection.commandMask, 2u);
    EXPECT_EQ(gun->selection & 1u, 1u);
    // What the HUD reads of the tree follows the frame.
    EXPECT_EQ(TheMenuTreeViews.firstSelectedUnit, gun);
    EXPECT_EQ(TheMenuTreeViews.selectedUnitCount, 1);
    EXPECT_EQ(TheMenuTreeViews.selectedId, gunRow->id);
    // The selected gun is marked in the 3D view: its rectangle, found by
    // the frame's projection, lies round its place on the screen; the
    // fortress row, not selected, has none.
    ASSERT_TRUE(gunRow->projected);
    int32_t gunPoint[3];
    {
        float p[3] = {HexCellCentre(gun->at).x, 0.0f, HexCellCentre(gun->at).z};
        ProjectToScreen(CombinedMatrix, p, gunPoint, TreeViewViewport());
    }
    EXPECT_LE(gunRow->projRect[0], gunPoint[0]);
    EXPECT_GE(gunRow->projRect[2], gunPoint[0]);
    EXPECT_LE(gunRow->projRect[1], gunPoint[1]);
    EXPECT_GE(gunRow->projRect[3], gunPoint[1]);
    EXPECT_GE(gunRow->projSize, 6);
    EXPECT_FALSE(home->projected);
    JewelItem* attackJewel = nullptr;
    for (MenuTreeItem* c = MenuTreeRoots[kJewelRoot]->firstChild; c; c = c->next)
        if (static_cast<JewelItem*>(c)->value == 2) attackJewel = static_cast<JewelItem*>(c);
    ASSERT_NE(attackJewel, nullptr);
    EXPECT_TRUE(attackJewel->flags & kTreeAltLabel) << "available with a unit selected";
    MenuTreeHit hit;
    const GuiSprite& jewelSprite = CurrentGuiSprites.main[2 + 19];
    attackJewel->HitTest(0, 0, jewelSprite.x, jewelSprite.y, &hit);
    ASSERT_EQ(hit.item, attackJewel);
    hit.item->OnInput(hit.part, kPressEvent);
    EXPECT_EQ(gun->targetSearchMode, 2u);
    Frame();
    EXPECT_TRUE(attackJewel->flags & kTreeHighlighted);

    // Selecting the enemy's row marks the enemy instead (it is drawn, 200
    // ahead: a rectangle round the middle of the view).
    enemy->effectiveFlags |= kFortDrawn;
    enemy->boundingBox[0] = enemy->boundingBox[1] = -20.0f;
    enemy->boundingBox[2] = enemy->boundingBox[3] = 20.0f;
    enemy->transform = kIdentityMatrix4;
    enemy->transform.m[12] = enemy->x - 200.0f;
    enemy->transform.m[14] = 200.0f;
    ASSERT_EQ(ClickRow(raider), raider);
    Frame();
    EXPECT_TRUE(raider->projected);
    EXPECT_FALSE(gunRow->projected) << "the gun is no longer selected";
    EXPECT_LT(raider->projRect[0], 320);
    EXPECT_GT(raider->projRect[2], 320);
    EXPECT_EQ(raider->projSize, std::min(raider->projRect[2] - raider->projRect[0],
                                         raider->projRect[3] - raider->projRect[1]));
    ASSERT_EQ(ClickRow(gunRow), gunRow);
    Frame();

    // TREE SELECTION steps through the filters; ENEMY UNITS hides the
    // player's row.
    CommandButtonItem* selection = nullptr;
    CommandButtonItem* build = nullptr;
    for (MenuTreeItem* c = MenuTreeRoots[kCommandButtonRoot]->firstChild; c; c = c->next) {
        auto* button = static_cast<CommandButtonItem*>(c);
        if (button->index == 20) selection = button;
        if (button->index == 0) build = button;
    }
    ASSERT_NE(selection, nullptr);
    ASSERT_NE(build, nullptr);
    std::vector<int32_t> filters;
    for (int i = 0; i < 3; ++i) {
        selection->OnInput(0, kPressEvent);
        Frame();
        filters.push_back(TreeFilter);
    }
    EXPECT_EQ(filters, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_FALSE(home->Visible());
    EXPECT_TRUE(raider->Visible());
    selection->OnInput(0, kPressEvent);
    selection->OnInput(0, kPressEvent);
    Frame();
    EXPECT_EQ(TreeFilter, 0);

    // ENTER BUILD MODE: the second view shows the building list, whose
    // rows now decide the selection.
    build->OnInput(0, kPressEvent);
    EXPECT_EQ(view_.viewMode, 1u);
    EXPECT_EQ(player->buildView, 1u);
    Frame();
    EXPECT_STREQ(build->label, "LEAVE BUILD MODE");
    MenuTreeItem* list = MenuTreeRoots[kBuildingListRoot]->firstChild;
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->Visible());
    EXPECT_EQ(Listing(list), "11:Tower 10:ATTACK UNITS 12:REMOVE UNIT 12:BUILD LAND 12:FORTIFY LAND 12:DESTROY LAND");
    MenuTreeItem* attackUnits = list->firstChild->next;
    ASSERT_STREQ(attackUnits->name, "ATTACK UNITS");
    attackUnits->flags |= kTreeExpanded;
    Frame();
    MenuTreeItem* gunType = attackUnits->firstChild;
    ASSERT_STREQ(gunType->name, "Gun");
    ASSERT_EQ(ClickRow(gunType), gunType);
    EXPECT_EQ(view_.viewMode, 3u);
    EXPECT_EQ(view_.selectedTypes[1], 1u);
    Frame();
    EXPECT_TRUE(gunType->flags & kTreeHighlighted);
    EXPECT_EQ(TheMenuTreeViews.buildCategoryTypeIndex, 1);
    EXPECT_EQ(TreeSelection.commandMask, 1u) << "place unit: room on the fortress";

    DestroyMenuTree();
    EXPECT_EQ(MenuTreeItemsAlive(), itemsBefore);
    EXPECT_EQ(player->attachments[0], nullptr);
    EXPECT_EQ(gun->treeNode, nullptr);
}

}  // namespace
}  // namespace velmora::test
