/*
 * Exercises the tree's rows for world objects from creation to projection, against global state
 * such as the menu tree roots, the nav points, the model types and the view matrix. A test makes
 * objects through the fixture, adds them to the tree, runs Update and then reads back flags, hits,
 * drawn spans or rectangles. The followed fortress has to be set before an entry updates or
 * projects, because the results are judged from its side and distance. The second fixture also
 * replaces the view matrix and the view rectangle, so that screen positions can be worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include "fort/fort_flags.h"
#include "gameui/tree/menu_tree_driver.h"
#include "gameui/tree/tree_state.h"
#include "gameui/radar/nav_points.h"
#include "gameui/radar/radar.h"
#include "game/world_entry.h"
#include "gameui/view_size_state.h"
#include "render/math/projection_values.h"
#include "render/math/view_matrices.h"
#include "tree_entry_fixture.h"

namespace velmora::test {
namespace {

using ObjectEntriesTest = EntryTest;

constexpr uint32_t kNavModel = 40;

TEST_F(ObjectEntriesTest, SeparatorsShowOnlyBetweenVisibleRows) {
    MenuTreeItem root{MenuTreeRootTag{}};
    // Rows are made last first; "v" a visible row, "h" a hidden one, "|" a
    // separator. The expected enabled bits of the separators follow.
    struct Case {
        const char* rows;
        std::vector<bool> enabled;
    } cases[] = {
        {"v|v", {true}},  {"|v", {false}}, {"v|", {false}},     {"h|v", {false}},
        {"hv|hv", {true}}, {"v|h|v", {false, false}},
        // The second of two separators deletes itself; the first sees the
        // row after it from the next update on.
        {"v||v", {false}},
    };
    for (const Case& c : cases) {
        const std::string rows = c.rows;
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            if (*it == '|')
                new SeparatorItem(&root, nullptr);
            else
                Item(&root, "ROW", 0)->flags = *it == 'v' ? (kTreeEnabled | kTreeShown) : kTreeEnabled;
        }
        // One update only: a second would let the surviving separator of "v||v" see the row behind
        // it, and the expected false would no longer hold.
        root.Update();
        std::vector<bool> enabled;
        // The list is walked after the update, so a separator that deleted itself is missing here:
        // "v||v" yields one bit, not two.
        for (MenuTreeItem* child = root.firstChild; child; child = child->next)
            if (child->GetType() == 0) enabled.push_back(child->flags & kTreeEnabled);
        EXPECT_EQ(enabled, c.enabled) << c.rows;
        while (root.firstChild) delete root.firstChild;
    }
}

TEST_F(ObjectEntriesTest, ASeparatorTakesFourPixelsAndIsNeverHit) {
    MenuTreeItem root{MenuTreeRootTag{}};
    SeparatorItem separator(&root, nullptr);
    MenuTreeHit hit;
    int32_t counter = 1;
    TreePoint point;
    EXPECT_EQ(separator.Measure(10), 14);
    // The point 5, 11 lies inside the separator's band from 10 to 14, so the empty hit comes from
    // the separator ignoring it, not from a miss.
    EXPECT_EQ(separator.HitTest(0, 10, 5, 11, &hit), 14);
    EXPECT_EQ(hit.item, nullptr);
    EXPECT_EQ(separator.FindLine(0, 10, &counter, 0, &point), 14);
    EXPECT_EQ(counter, 1) << "no line is counted";
    TreeDrawLog.Clear();
    RequestHudFullRedraw();
    EXPECT_EQ(separator.Draw(3, 20), 24);
    ASSERT_EQ(TreeDrawLog.spans.size(), 3u);
    EXPECT_EQ(TreeDrawLog.spans[2].y, 22);
    EXPECT_EQ(TreeDrawLog.spans[0].length, 125);
    // Without a full redraw nothing is drawn, yet Draw must still return 20 + 4, or the rows below
    // would move up.
    ClearHudFullRedraw();
    TreeDrawLog.Clear();
    EXPECT_EQ(separator.Draw(3, 20), 24);
    EXPECT_TRUE(TreeDrawLog.spans.empty()) << "lines only on full redraws";
    // With its flags cleared the separator takes no height: the position comes back unchanged.
    separator.flags = 0;
    EXPECT_EQ(separator.Measure(10), 10);
}

TEST_F(ObjectEntriesTest, EntriesDetectTheirObjectsAndKeepTheRadarMark) {
    Fort* player = MakeFort("Home", 1);
    view_.followed = player;
    WorldObject* tower = MakeObject("Tower", 2, 100.0f, 0.0f);
    tower->maxHitPoints = 200.0f;
    tower->hitPoints = 50.0f;
    auto* entry = static_cast<ObjectEntryItem*>(AddGroundEntryToTree(tower, 3));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetType(), 14);
    EXPECT_EQ(tower->treeEntry, entry);
    entry->Update();
    // Masking with the same value requires all of these bits and ignores any others. The bits
    // 0x10000 and 0x20000 tested after the move are among them.
    EXPECT_EQ(entry->flags & 0x70123u, 0x70123u) << "detected, close and shown";
    EXPECT_EQ(entry->gaugeLevelA, 3);
    EXPECT_EQ(TreeSelection.moodByte, 1) << "an enemy object in view";
    EXPECT_NE(entry->parent->alertFlags, 0) << "the sighting alert";
    // Moving from 100 to 5000 away drops the 0x20000 bit at the next update, while 0x10000 is
    // kept.
    tower->position[0] = 5000.0f;
    entry->Update();
    EXPECT_TRUE(entry->flags & 0x10000) << "the radar bit stays";
    EXPECT_FALSE(entry->flags & 0x20000);
    // Destroyed: no flags, the row stays until the object goes.
    tower->hitPoints = 0.0f;
    entry->Update();
    // The two label alert bits may outlast the destruction and are masked out. Everything else
    // must be zero, including the 0x10000 bit that survived the move away.
    EXPECT_EQ(entry->flags & ~uint32_t(kTreeLabelAlertA | kTreeLabelAlertB), 0u);
    const int32_t alive = MenuTreeItemsAlive();
    WorldObject* freeHead = nullptr;
    tower->layerFree = &freeHead;
    // Release cuts the object's link to its row, but the row must live on until its parent
    // updates: entry->parent is still read below. After that update the entry is gone and must not
    // be used.
    tower->Release();
    EXPECT_EQ(tower->treeEntry, nullptr);
    entry->parent->Update();
    EXPECT_EQ(MenuTreeItemsAlive(), alive - 1);
}

TEST_F(ObjectEntriesTest, ObjectHitsIncludeTheRectangleEdges) {
    Fort* player = MakeFort("Home", 1);
    view_.followed = player;
    auto* entry = static_cast<ObjectEntryItem*>(AddGroundEntryToTree(MakeObject("Rock", 1), 6));
    entry->Update();
    entry->projected = 1;
    // Filled in by hand after Update, in the order left, top, right, bottom, so the hit test
    // depends on these numbers alone.
    entry->projRect[0] = 10, entry->projRect[1] = 20, entry->projRect[2] = 30, entry->projRect[3] = 40;
    // Two opposite corners hit, then one point lies a single pixel beyond each side: 9 left of 10,
    // 31 right of 30, 41 below 40 and 19 above 20.
    struct Case {
        int32_t x, y, hit;
    } cases[] = {{10, 20, 1}, {30, 40, 1}, {9, 20, 0}, {31, 30, 0}, {20, 41, 0}, {20, 19, 0}};
    for (const Case& c : cases) {
        // A fresh hit for each case, so that a miss shows part 0 and not the 2 of an earlier case.
        MenuTreeHit hit;
        EXPECT_EQ(entry->HitTestObject(c.x, c.y, &hit), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(hit.part, c.hit ? 2 : 0);
    }
    // The point 20, 30 is well inside the rectangle, which is still filled in; clearing projected
    // alone must make it miss.
    entry->projected = 0;
    MenuTreeHit hit;
    EXPECT_EQ(entry->HitTestObject(20, 30, &hit), 0);
}

TEST_F(ObjectEntriesTest, ObjectsGoToTheirGroupsAndNavPointsToTheirSlots) {
    Fort* player = MakeFort("Home", 1);
    view_.followed = player;
    WorldObject* own = MakeObject("Depot", 1);
    WorldObject* foreign = MakeObject("", 3);  // no label: the model type's name (none here)
    EXPECT_EQ(AddObjectEntryToMenuTree(own)->parent->GetType(), 5);
    EXPECT_EQ(AddObjectEntryToMenuTree(foreign)->parent->GetType(), 3);
    // The friendly group got its object first but is listed last, so the groups do not follow the
    // order of adding.
    EXPECT_EQ(Listing(MenuTreeRoots[kFortsRoot]), "3:ENEMY GROUND 0:SEPARATOR 5:FRIENDLY GROUND");
    // Nav points fill their slots by the first letter and are not listed.
    const ModelType savedType = ModelTypes[kNavModel];
    // ModelTypes is shared by all tests, hence the copy taken before this change.
    ModelTypes[kNavModel].category = kCategoryNav;
    // The slot is the letter's distance from 'A': "Hill" gives 'H' - 'A' = 7. "I" would be 8 and
    // has no slot, and neither an empty label nor a lower case letter gets one.
    struct Case {
        const char* label;
        int32_t slot;
    } cases[] = {{"A", 0}, {"Hill", 7}, {"I", -1}, {"", -1}, {"a", -1}};
    for (const Case& c : cases) {
        TheNavPoints.Clear();
        WorldObject* point = MakeObject(c.label, 1, 10.0f, 20.0f);
        point->modelType = kNavModel;
        // Null is the result even when the point was stored in a slot, so it does not tell success
        // from failure.
        EXPECT_EQ(AddObjectEntryToMenuTree(point), nullptr) << c.label;
        // Every slot is checked, so a point stored twice or in the wrong place shows up. A slot of
        // -1 matches no index and expects all of them empty.
        for (int32_t slot = 0; slot < kNavPointSlotCount; ++slot)
            EXPECT_EQ(TheNavPoints.slots[slot], slot == c.slot ? point : nullptr) << c.label << " " << slot;
    }
    EXPECT_EQ(Listing(MenuTreeRoots[kFortsRoot]), "3:ENEMY GROUND 0:SEPARATOR 5:FRIENDLY GROUND");
    // The checks above are EXPECTs, which do not leave the test on failure, so this line is still
    // reached.
    ModelTypes[kNavModel] = savedType;
}

TEST_F(ObjectEntriesTest, MarkSpritesStayOnTheSheetForSmallObjects) {
    // Both ends are clamped: sizes 0 and 6 share corner 3, and 60 and 200 share corner 51. In
    // between the corner moves with the size, 10 giving 7 and 14 giving 11.
    struct Case {
        int32_t size, corner, gauge;
    } cases[] = {{0, 3, 55}, {6, 3, 55}, {10, 7, 55}, {14, 11, 56}, {60, 51, 59}, {200, 51, 59}};
    for (const Case& c : cases) {
        const ObjectMarkSprites marks = EntryMarkSpritesForSize(c.size);
        EXPECT_EQ(marks.cornerFirst, c.corner) << c.size;
        EXPECT_EQ(marks.gaugeSprite, c.gauge) << c.size;
    }
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

// Puts a known projection in place of the global one for each test and restores it afterwards.
class ProjectionTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        savedMatrix_ = CombinedMatrix;
        savedRect_ = TheView3DRect;
        // The identity matrix leaves coordinates as they are, so the origin projects to the centre
        // of the view.
        CombinedMatrix = Matrix4{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
        // The edges are inclusive: 0 to 639 and 0 to 479 make 640 x 480.
        TheView3DRect.left = 0, TheView3DRect.top = 0, TheView3DRect.right = 639, TheView3DRect.bottom = 479;
        player_ = MakeFort("Home", 1);
        view_.followed = player_;
    }
    void TearDown() override {
        CombinedMatrix = savedMatrix_;
        TheView3DRect = savedRect_;
        EntryTest::TearDown();
    }
    Matrix4 savedMatrix_;
    View3DRect savedRect_;
    Fort* player_ = nullptr;
};

TEST_F(ProjectionTest, AnEntryProjectsItsObjectWithinTheViewDistance) {
    WorldObject* rock = MakeObject("Rock", 1);
    WorldEntry entry{};
    rock->entry = &entry;
    MenuTreeItem* item = AddGroundEntryToTree(rock, 6);
    int32_t rect[4] = {}, size = 0;
    ASSERT_EQ(item->ProjectObject(rect, &size), 1);
    // The origin lands in the middle of the 640 x 480 view.
    EXPECT_LE(rect[0], 320);
    EXPECT_GE(rect[2], 320);
    EXPECT_LE(rect[1], 240);
    EXPECT_GE(rect[3], 240);
    EXPECT_GT(size, 0);
    rock->position[0] = 5000.0f;  // beyond the view distance
    EXPECT_EQ(item->ProjectObject(rect, &size), 0);
    // Back in range, so that the missing entry is the only reason left for the 0 below. The entry
    // is likewise put back before the followed fortress is taken away.
    rock->position[0] = 0.0f;
    rock->entry = nullptr;
    EXPECT_EQ(item->ProjectObject(rect, &size), 0) << "no marker points without its model type's entry";
    rock->entry = &entry;
    view_.followed = nullptr;
    EXPECT_EQ(item->ProjectObject(rect, &size), 0);
}

TEST_F(ProjectionTest, AnEntrysRectangleKeepsItsSizeFromFrameToFrame) {
    WorldObject* rock = MakeObject("Rock", 1);
    WorldEntry entry{};
    rock->entry = &entry;
    MenuTreeItem* item = AddGroundEntryToTree(rock, 6);
    std::vector<int32_t> sizes;
    for (int frame = 0; frame < 3; ++frame) {
        // Started at the root, this reaches the item through its group and leaves the result in
        // the item's own fields, which carry over to the next frame.
        MenuTreeRoots[kFortsRoot]->ProjectSubtree();
        ASSERT_TRUE(item->projected);
        sizes.push_back(item->projSize);
    }
    // A single marker point: widened to 6 each frame, not grown by the
    // size of the frame before.
    EXPECT_EQ(sizes, (std::vector<int32_t>{6, 6, 6}));
    EXPECT_EQ(item->projRect[2] - item->projRect[0], 6);
}

// Which fortress and unit rows look for their rectangle: the marked ones,
// the current one and the one whose unit is under the cursor.
TEST_F(ProjectionTest, FortAndUnitRowsProjectOnlyWhenMarkedCurrentOrPointedAt) {
    SetType(1, 1, 1.0f, "Gun");
    SetType(5, 0, 1.0f, "Tower");
    player_->effectiveFlags |= kFortDrawn;
    // In front of the plain projection's eye: no negative depth.
    player_->boundingBox[0] = -0.1f, player_->boundingBox[1] = 0.0f;
    player_->boundingBox[2] = player_->boundingBox[3] = 0.1f;
    FortUnit* gun = AddUnit(player_, 1);
    player_->commandUnit = AddUnit(player_, 5);
    // This also makes the rows of the fortress's units, so the units have to be added first; the
    // gun's row is then found through its treeNode.
    MenuTreeItem* fortRow = AddFortItemToTree(player_);
    ASSERT_NE(fortRow, nullptr);
    MenuTreeItem* gunRow = gun->treeNode;
    ASSERT_NE(gunRow, nullptr);
    // The command unit stands for the whole fortress: pointing at it projects the fortress row and
    // not the gun's, while pointing at the gun does the reverse.
    struct Case {
        const char* what;
        uint32_t flags;
        bool current;
        FortUnit* pointed;
        int32_t fortProjected, unitProjected;
    } cases[] = {
        {"plain", 0, false, nullptr, 0, 0},
        {"highlighted", kTreeHighlighted, false, nullptr, 1, 1},
        {"second highlight", kTreeSecondaryHighlight, false, nullptr, 1, 1},
        {"the current row", 0, true, nullptr, 1, 1},
        {"its command unit under the cursor", 0, false, player_->commandUnit, 1, 0},
        {"the gun under the cursor", 0, false, gun, 0, 1},
    };
    // The marks are stripped once, so that each case starts from the same flags and adds only its
    // own.
    const uint32_t fortFlags = fortRow->flags & ~uint32_t(kTreeHighlighted | kTreeSecondaryHighlight);
    const uint32_t gunFlags = gunRow->flags & ~uint32_t(kTreeHighlighted | kTreeSecondaryHighlight);
    for (const Case& c : cases) {
        player_->pickedUnit = c.pointed;
        int32_t fortRect[4] = {}, gunRect[4] = {}, size = 0;
        fortRow->flags = fortFlags | c.flags;
        CurrentTreeHit.item = c.current ? fortRow : nullptr;
        EXPECT_EQ(fortRow->ProjectObject(fortRect, &size) != 0, c.fortProjected != 0) << c.what;
        gunRow->flags = gunFlags | c.flags;
        // There is a single current item for the whole tree, so it is moved from the fortress row
        // to the gun's between the two checks.
        CurrentTreeHit.item = c.current ? gunRow : nullptr;
        EXPECT_EQ(gunRow->ProjectObject(gunRect, &size), c.unitProjected) << c.what;
    }
    // The last case leaves the gun picked. With that cleared, the highlight set below would be
    // enough to project, so the zeros can only come from Detach.
    player_->pickedUnit = nullptr;
    CurrentTreeHit.item = nullptr;
    // Without its fortress or unit a row has nothing to project.
    fortRow->flags |= kTreeHighlighted;
    gunRow->flags |= kTreeHighlighted;
    int32_t rect[4] = {}, size = 0;
    fortRow->Detach();
    gunRow->Detach();
    EXPECT_EQ(fortRow->ProjectObject(rect, &size), 0);
    EXPECT_EQ(gunRow->ProjectObject(rect, &size), 0);
}

TEST_F(ProjectionTest, TheCurrentNavPointIsProjectedEachFrame) {
    WorldObject* point = MakeObject("A", 0, 0.0f, 0.0f);
    // The slot is filled directly, without adding the object to the tree; the tree's update
    // projects whatever the current slot holds.
    TheNavPoints.slots[0] = point;
    TheNavPoints.current = 0;
    UpdateMenuTree();
    EXPECT_EQ(TheNavPoints.onScreen, 1);
    EXPECT_EQ(TheNavPoints.screenX, 320);
    EXPECT_EQ(TheNavPoints.screenY, 240);
    // With no current slot the next update must clear onScreen, although slot 0 still holds the
    // point.
    TheNavPoints.current = -1;
    UpdateMenuTree();
    EXPECT_EQ(TheNavPoints.onScreen, 0);
}

}  // namespace
}  // namespace velmora::test
