/*
 * Checks how the rows of a menu tree link, measure, draw, answer clicks and pass state to their
 * relatives. The tests build small trees under a root on the stack; a new item goes in front of
 * its siblings unless a previous one is named, so trees are written from the last row up. Drawing
 * is seen through recorded texts, spans and dirty rectangles, or through probe subclasses that log
 * or count virtual calls. Part of the state is global (current hit, selection, held keys, redraw
 * request), so tests set or clear it before the step they check. The last test draws real pixels
 * instead and then puts the recording primitives back.
 */
#include "gameui/tree/menu_tree_item.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gameui/draw2d/gui_colours.h"
#include "gameui/art/gui_art.h"
#include "gameui/art/gui_sheet.h"
#include "gameui/tree/tree_tooltip.h"
#include "gameui/draw_canvas.h"
#include "gameui/tree/tree_event.h"
#include "tree_test_support.h"

namespace velmora::test {
namespace {

constexpr uint32_t kParentFlags = kTreeHasChildren | kTreeExpanded;

// Records the connectors asked of it instead of drawing them.
class ConnectorProbe final : public MenuTreeItem {
public:
    // Passes no previous sibling, so a later probe lands in front of an earlier one. The flags are
    // set by hand because a probe is made with new and not through the Item helper.
    ConnectorProbe(MenuTreeItem* parentItem, std::vector<std::string>* log) : MenuTreeItem(parentItem, nullptr), log_(log) {
        flags = kTreeEnabled | kTreeShown;
    }
    void DrawConnector(int32_t x, int32_t yFrom, int32_t yTo, const uint8_t*, int32_t first) override {
        // An entry reads name:x,yFrom-yTo, with " first" added when the last argument is not zero,
        // for example "F:520,162-162 first". The tests compare these strings whole, so a change of
        // format breaks them.
        log_->push_back(std::string(name) + ":" + std::to_string(x) + "," + std::to_string(yFrom) + "-" +
                        std::to_string(yTo) + (first ? " first" : ""));
    }

private:
    // Not owned. The log must outlive every Draw of the probe's tree.
    std::vector<std::string>* log_;
};

// Counts the highlight syncs and closes it receives.
class SyncProbe final : public MenuTreeItem {
public:
    explicit SyncProbe(MenuTreeItem* parentItem) : MenuTreeItem(parentItem, nullptr) { flags = kTreeEnabled | kTreeShown; }
    void SyncHighlight() override { ++syncs; }
    void Close() override { ++closes; }
    void PassValueDown(int32_t value) override { passed = value; }
    int syncs = 0;
    int closes = 0;
    // Starts at a value that no test expects, so a call that never came cannot pass for one that
    // delivered 0.
    int32_t passed = -100;
};

using ItemBaseTest = TreeTest;

TEST_F(ItemBaseTest, ItemsMadeUnderOneParentRunInReverseAndLinkAfterAPreviousSibling) {
    MenuTreeItem root{MenuTreeRootTag{}};
    MenuTreeItem* a = Item(&root, "A");
    MenuTreeItem* b = Item(&root, "B");
    MenuTreeItem* c = Item(&root, "C");
    // A, B and C each went to the front, giving C B A; naming B as the previous sibling puts D
    // between B and A.
    MenuTreeItem* d = Item(&root, "D", 0, b);  // after B
    std::string order;
    for (MenuTreeItem* i = root.firstChild; i; i = i->next) order += i->name;
    EXPECT_EQ(order, "CBDA");
    EXPECT_EQ(c->prev, nullptr);
    EXPECT_EQ(a->prev, d);
    EXPECT_EQ(d->parent, &root);
    EXPECT_EQ(d->clip, &TreePanelClip);
    EXPECT_EQ(a->side, -1);
    EXPECT_EQ(a->type, -1);
    EXPECT_EQ(a->derivedId, -1);
    int32_t counter = 0;
    // Ids follow the sibling order: C gets 1 and A, the fourth child, gets 4. The counter ends one
    // past the last id, at 5 for five items, which leaves 0 for the root.
    root.NumberSubtree(&counter);
    EXPECT_EQ(counter, 5);
    EXPECT_EQ(c->id, 1);
    EXPECT_EQ(a->id, 4);
}

TEST_F(ItemBaseTest, HeadlessParentWithTwoLeavesTakesTwoLinesAndItsFirstChildItsPlace) {
    MenuTreeItem root{MenuTreeRootTag{}};
    MenuTreeItem* parent = Item(&root, "P", kParentFlags | kTreeHeadless);
    std::vector<std::string> connectors;
    // The second row is made first, because the probe made after it goes in front of it.
    auto* second = new ConnectorProbe(parent, &connectors);
    second->SetName("S");
    auto* first = new ConnectorProbe(parent, &connectors);
    first->SetName("F");
    // Measure takes a y and returns the y below the subtree, 174 here for two rows of 12 and none
    // for the headless parent. MeasureChildren returns a height instead, 24 plus 8, even though it
    // is given the same 150.
    EXPECT_EQ(parent->Measure(150), 150 + 2 * 12);
    EXPECT_EQ(root.MeasureChildren(150), 2 * 12 + 8);
    EXPECT_EQ(parent->Draw(516, 150), 150 + 2 * 12);
    EXPECT_EQ(first->rowY, 150);
    EXPECT_EQ(second->rowY, 162);
    EXPECT_EQ(first->rowX, 516 + 12);
    ASSERT_EQ(connectors.size(), 1u) << "the first child of a headless parent has no connector";
    // The connector starts one row height below the y given to Draw, 150 + 12 = 162, and ends at
    // the row's own y. S sits at 162, so both ends meet. The x is 4 right of the parent's 516.
    EXPECT_EQ(connectors[0], "S:520,162-162");
    // A parent with its own row: the children start one line lower, the
    // first connector runs from the end of the parent's row.
    parent->flags &= ~uint32_t(kTreeHeadless);
    // Drops the entry of the headless pass, so the count of two below belongs to the second Draw
    // alone.
    connectors.clear();
    EXPECT_EQ(parent->Draw(516, 150), 150 + 3 * 12);
    EXPECT_EQ(first->rowY, 162);
    ASSERT_EQ(connectors.size(), 2u);
    EXPECT_EQ(connectors[0], "F:520,162-162 first");
    // The start stays at 162 while S has moved down a line to 174, so its connector now spans F's
    // row.
    EXPECT_EQ(connectors[1], "S:520,162-174");
}

TEST_F(ItemBaseTest, RowWidthRunsToThePanelEdgeOrFitsItsParts) {
    struct Case {
        uint32_t flags;
        uint8_t textWidth;
        int32_t x;
        int32_t expected;
    };
    const int32_t right = TreePanelClip.right;  // 628
    // The parts add up as 2 before the text (17 with a gauge), 10 for each icon, the text, and 3
    // after it. A 20 wide text needs only 25, so the row is stretched to 628 - 516 = 112; the
    // expander takes 12 of that and leaves 100. A 200 wide text needs 205, more than 112, and the
    // row keeps that width past the edge.
    const Case cases[] = {
        {0, 20, 516, right - 516},                       // widened to the edge
        {kTreeHasChildren, 20, 516, right - 516 - 12},   // less the expander
        {0, 200, 516, 2 + 200 + 3},                      // wider than the panel
        {kTreeGauge, 200, 516, 17 + 200 + 3},
        {kTreeGauge | kTreeIconA | kTreeIconB, 200, 516, 17 + 10 + 10 + 200 + 3},
        {kTreeIconA, 250, 400, 2 + 10 + 250 + 3},
    };
    MenuTreeItem root{MenuTreeRootTag{}};
    MenuTreeItem* item = Item(&root, "X");
    for (const Case& c : cases) {
        // Replaces the flags completely, so a gauge or icon of one case does not widen the next.
        item->flags = kTreeEnabled | kTreeShown | c.flags;
        item->textWidth = c.textWidth;
        EXPECT_EQ(item->ComputeRowWidth(c.x), c.expected) << std::hex << c.flags << std::dec << " " << int(c.textWidth);
        // The width is stored as well as returned.
        EXPECT_EQ(item->rowWidth, c.expected);
    }
}

TEST_F(ItemBaseTest, RowRectanglesAreAddedOnlyWithoutAFullRedraw) {
    MenuTreeItem root{MenuTreeRootTag{}};
    MenuTreeItem* item = Item(&root, "ROW");
    // With a full redraw pending the row is still drawn and its dirty mark cleared, but it adds no
    // rectangle of its own to the panel list.
    RequestHudFullRedraw();
    item->Draw(516, 200);
    EXPECT_TRUE(PanelList().empty());
    EXPECT_EQ(item->rowDirty, 0);
    ASSERT_EQ(TreeDrawLog.texts.size(), 1u);
    EXPECT_EQ(TreeDrawLog.texts[0].text, "ROW");
    EXPECT_EQ(TreeDrawLog.texts[0].y, 202);

    // From here the row's own dirty mark decides. The Draw above left it at 0, so the next Draw
    // does nothing until the mark is set to -1 again.
    ClearHudFullRedraw();
    TreeDrawLog.Clear();
    item->Draw(516, 200);
    EXPECT_TRUE(TreeDrawLog.texts.empty()) << "a current row is not drawn again";
    EXPECT_TRUE(PanelList().empty());
    item->rowDirty = -1;
    item->Draw(516, 200);
    ASSERT_EQ(PanelList().size(), 1u);
    EXPECT_EQ(PanelList()[0], (DirtyRect{516, 200, 628 - 516, 12}));
    // A row below the panel's bottom is not drawn; one cut by it is short.
    item->rowDirty = -1;
    TreeDrawLog.Clear();
    item->Draw(516, 275);
    EXPECT_TRUE(TreeDrawLog.texts.empty());
    // The panel's bottom is 275: a row starting there is skipped, while one starting at 267 has
    // 275 - 267 = 8 of its 12 lines left.
    item->Draw(516, 267);
    EXPECT_EQ(item->rowHeight, 8);
}

TEST_F(ItemBaseTest, LabelColourFollowsTheFlagsInOrderAndABadSideUsesRowZero) {
    // An entry holds ramp * 24 + index, so the drawn colour tells where it was read: 52 is ramp 2,
    // index 4.
    for (int row = 0; row < kGuiColourRampCount; ++row)
        for (int k = 0; k < kGuiColourRampLength; ++k) GuiColourRamps[row][k] = uint8_t(row * 24 + k);
    struct Case {
        int8_t side;
        uint32_t flags;
        uint8_t expected;
    };
    // A plain label reads index 4 and an alternate one index 5. A highlight moves the lookup up by
    // 6, the secondary highlight by 18, so ramp 2 gives 58 and 70. Alert A's colour wins over the
    // alternate label, and alert B's over alert A's; both are used as they stand, without a ramp.
    // Sides -1 and 12 are both outside the ramps and fall back to ramp 0, which gives 4.
    const Case cases[] = {
        {2, 0, 2 * 24 + 4},
        {2, kTreeAltLabel, 2 * 24 + 5},
        {2, kTreeHighlighted, 2 * 24 + 6 + 4},
        {2, kTreeSecondColourSet | kTreeSecondaryHighlight, 2 * 24 + 18 + 4},
        {2, kTreeAltLabel | kTreeLabelAlertA, 200},
        {2, kTreeLabelAlertA | kTreeLabelAlertB, 201},
        {-1, 0, 4},   // the base's 255
        {12, 0, 4},
    };
    MenuTreeItem root{MenuTreeRootTag{}};
    MenuTreeItem* item = Item(&root, "C");
    item->alertColourA = 200;
    item->alertColourB = 201;
    for (const Case& c : cases) {
        item->side = c.side;
        item->flags = kTreeEnabled | kTreeShown | c.flags;
        // Without the mark a row that is already current would be skipped and no text recorded.
        item->rowDirty = -1;
        TreeDrawLog.Clear();
        item->Draw(516, 200);
        ASSERT_EQ(TreeDrawLog.texts.size(), 1u);
        EXPECT_EQ(TreeDrawLog.texts[0].foreground, c.expected) << int(c.side) << " " << std::hex << c.flags;
    }
}

TEST_F(ItemBaseTest, AStruckRowGetsALineThroughItsText) {
    MenuTreeItem root{MenuTreeRootTag{}};
    MenuTreeItem* item = Item(&root, "GONE", kTreeStruck);
    // Set by hand so that the length of the line is known. The line lies 5 below the row's top,
    // 200 + 5, and is looked for among the spans, since its place in the recording is not part of
    // the check.
    item->textWidth = 30;
    item->Draw(516, 200);
    bool struck = false;
    for (const DrawnSpan& s : TreeDrawLog.spans)
        if (s.horizontal && s.y == 205 && s.length == 30) struck = true;
    EXPECT_TRUE(struck);
}

TEST_F(ItemBaseTest, HitTestFindsTheExpanderAndTheTextBox) {
    MenuTreeItem root{MenuTreeRootTag{}};
    MenuTreeItem* parent = Item(&root, "P", kParentFlags);
    MenuTreeItem* leaf = Item(parent, "L");
    struct Case {
        int32_t px, py;
        MenuTreeItem* item;
        int32_t part;
    };
    // The parent is placed at 516, 145. Its expander covers x 516 to 527 and y 145 to 156, and its
    // text box runs from 528 up to, but not including, 628. The leaf's row starts 12 lower, at
    // 157, with its text also at 528, so 527, 160 is left of it and 530, 169 is just below it.
    const Case cases[] = {
        {516, 145, parent, 1}, {527, 156, parent, 1}, {528, 145, parent, 0}, {627, 150, parent, 0},
        {628, 150, nullptr, 0}, {528, 157, leaf, 0}, {527, 160, nullptr, 0}, {530, 169, nullptr, 0},
    };
    for (const Case& c : cases) {
        MenuTreeHit hit;
        root.HitTestChildren(0, 0, &hit);  // clears the record
        hit = {};
        parent->HitTest(516, 145, c.px, c.py, &hit);
        EXPECT_EQ(hit.item, c.item) << c.px << "," << c.py;
        // The part means something only when an item was hit, so a miss is judged by the null item
        // alone.
        if (c.item) {
            EXPECT_EQ(hit.part, c.part) << c.px << "," << c.py;
        }
    }
}

TEST_F(ItemBaseTest, FindLineGivesTheExpanderTheTextOrTheObjectAndStopsPastTheEnd) {
    MenuTreeItem root{MenuTreeRootTag{}};
    MenuTreeItem* parent = Item(&root, "P", kParentFlags);
    MenuTreeItem* leaf = Item(parent, "L");
    // The leaf is never drawn here, so the width and the projected rectangle that the search reads
    // are filled in by hand.
    leaf->rowWidth = 100;
    leaf->projected = 1;
    leaf->projRect[0] = 10;
    leaf->projRect[1] = 20;
    leaf->projRect[2] = 30;
    leaf->projRect[3] = 41;
    struct Case {
        int32_t line, mode;
        TreePoint expected;
    };
    const Case cases[] = {
        {1, 0, {516 + 6, 145 + 6}},          // expander centre
        {2, 0, {528 + 50, 157 + 6}},         // text box centre
        {2, 2, {20, 30}},                    // the projected object's centre
    };
    for (const Case& c : cases) {
        int32_t counter = c.line;
        TreePoint point{-1, -1};
        EXPECT_EQ(root.FindLineInChildren(&counter, c.mode, &point), 1);
        // The counter also carries the outcome: 10000 once the line is found, while a failed
        // search leaves it at 1000 or below.
        EXPECT_EQ(counter, 10000);
        EXPECT_EQ(point.x, c.expected.x) << c.line << " " << c.mode;
        EXPECT_EQ(point.y, c.expected.y) << c.line << " " << c.mode;
    }
    // The tree has only two lines, so the third is not found and the point keeps its starting
    // values.
    int32_t counter = 3;
    TreePoint point{-1, -1};
    EXPECT_EQ(root.FindLineInChildren(&counter, 0, &point), 0);
    EXPECT_LE(counter, 1000);
    EXPECT_EQ(point.x, -1);
    // A headless parent is no line.
    parent->flags |= kTreeHeadless;
    counter = 1;
    EXPECT_EQ(root.FindLineInChildren(&counter, 0, &point), 1);
    EXPECT_EQ(point.y, 145 + 6);
}

TEST_F(ItemBaseTest, InputOnRowsFollowsTheHeldKeys) {
    struct Case {
        const char* what;
        bool onParent;
        int32_t part;
        uint8_t shift, control, alt;
        uint8_t eventCode;
        bool otherStaysHighlighted;
        bool targetHighlighted;
        bool parentExpanded;  // after the input (starts collapsed)
    };
    // Code 17 is a press and 18 a release, which changes nothing. A plain press on a leaf clears
    // the other highlight, and shift keeps it. A plain press on a parent only toggles it open; alt
    // is needed to select it, and shift then adds to the selection. For part 2, the object, shift
    // has another role: without it the press is ignored, and with it the leaf is selected and the
    // other highlight is cleared.
    const Case cases[] = {
        {"leaf click", false, 0, 0, 0, 0, 17, false, true, false},
        {"leaf shift-click", false, 0, 1, 0, 0, 17, true, true, false},
        {"leaf release", false, 0, 0, 0, 0, 18, true, false, false},
        {"leaf alt-click", false, 0, 0, 0, 1, 17, false, true, false},
        {"parent click toggles", true, 0, 0, 0, 0, 17, true, false, true},
        {"parent alt-click selects", true, 0, 0, 0, 1, 17, false, true, true},
        {"parent alt-shift-click adds", true, 0, 1, 0, 1, 17, true, true, true},
        {"parent expander", true, 1, 0, 0, 0, 17, true, false, true},
        {"object without shift", false, 2, 0, 0, 0, 17, true, false, false},
        {"object with shift", false, 2, 1, 0, 0, 17, false, true, false},
    };
    for (const Case& c : cases) {
        MenuTreeItem root{MenuTreeRootTag{}};
        // A second highlighted item, outside the target's branch, shows whether the input cleared
        // the earlier selection. As its type and multi-select survive the milder clear, losing its
        // highlight proves that the full clear was used.
        MenuTreeItem* other = Item(&root, "O", kTreeHighlighted);
        other->multiSelect = 1;
        other->type = 8;  // a unit: kept by a clear that is not "all"
        MenuTreeItem* parent = Item(&root, "P", kTreeHasChildren);
        parent->multiSelect = 1;
        MenuTreeItem* leaf = Item(parent, "L");
        leaf->multiSelect = 1;
        MenuTreeItem* target = c.onParent ? parent : leaf;
        SampledViewKeys.shift = c.shift;
        SampledViewKeys.control = c.control;
        SampledViewKeys.alt = c.alt;
        sound_.keys.clear();
        const uint8_t event[kTreeEventSize] = {c.eventCode, 0, 0, 0, 0};
        target->OnInput(c.part, event);
        // Only a press makes the sound, even one that the row then ignores, such as an object
        // press without shift.
        EXPECT_EQ(sound_.keys, c.eventCode == 17 ? std::vector<int>{156} : std::vector<int>{}) << c.what;
        EXPECT_EQ((other->flags & kTreeHighlighted) != 0, c.otherStaysHighlighted) << c.what;
        // A selected parent passes the selection to its multi-select leaf.
        MenuTreeItem* shown = c.onParent ? leaf : target;
        EXPECT_EQ((shown->flags & kTreeHighlighted) != 0, c.targetHighlighted) << c.what;
        EXPECT_EQ((parent->flags & kTreeExpanded) != 0, c.parentExpanded) << c.what;
    }
}

TEST_F(ItemBaseTest, ControlClickPassesTheSideValueToEveryFort) {
    MenuTreeItem forts{MenuTreeRootTag{}};
    MenuTreeRoots[kFortsRoot] = &forts;
    auto* fortA = new SyncProbe(&forts);
    auto* fortB = new SyncProbe(&forts);
    TreeSelection.selectedCount = 5;
    SampledViewKeys.control = 1;
    const uint8_t press[kTreeEventSize] = {17, 0, 0, 0, 0};
    // Side 3 gives 4, one more than the side, and -1 gives 0 in the same way, but 8 and 11 both
    // give 1. Only fortA is pressed, so fortB can get the value only by way of the shared root.
    for (const auto& [side, value] : std::vector<std::pair<int8_t, int32_t>>{{3, 4}, {8, 1}, {11, 1}, {-1, 0}}) {
        fortA->side = side;
        fortA->OnInput(0, press);
        EXPECT_EQ(fortA->passed, value) << int(side);
        EXPECT_EQ(fortB->passed, value) << int(side);
        // The count of 5 was set once before the loop, so the first pass is the one that shows it
        // being reset.
        EXPECT_EQ(TreeSelection.selectedCount, 0);
        EXPECT_EQ(TreeSelection.selectionId, -1);
    }
}

TEST_F(ItemBaseTest, SetAlertMergesSameColoursAndReplacesOnlyOnAHigherPriority) {
    struct Case {
        int32_t priority, flags;
        uint8_t a, b;
        int8_t expectedPriority;
        uint8_t expectedFlags, expectedA;
    };
    // Every case starts from an alert of priority 5, flags 3, colours 10/11.
    const Case cases[] = {
        {2, 4, 10, 11, 2, 5, 10},    // same colours, lower: lowered, bit 0 kept
        {9, 6, 10, 11, 9, 7, 10},
        {5, 8, 20, 21, 5, 3, 10},    // other colours, equal: unchanged
        {6, 8, 20, 21, 6, 8, 20},    // other colours, higher: replaced
        {-3, 8, 20, 21, 5, 3, 10},   // signed comparison
    };
    for (const Case& c : cases) {
        MenuTreeItem root{MenuTreeRootTag{}};
        MenuTreeItem* parent = Item(&root, "P");
        MenuTreeItem* leaf = Item(parent, "L");
        leaf->SetAlert(5, 3, 10, 11, 0);
        EXPECT_EQ(parent->alertFlags, 0) << "without propagation the parent is untouched";
        leaf->SetAlert(c.priority, c.flags, c.a, c.b, 1);
        EXPECT_EQ(leaf->alertPriority, c.expectedPriority) << c.priority << " " << int(c.a);
        EXPECT_EQ(leaf->alertFlags, c.expectedFlags) << c.priority << " " << int(c.a);
        EXPECT_EQ(leaf->alertColourA, c.expectedA) << c.priority << " " << int(c.a);
        // The ancestors decide for themselves: when the leaf refuses flags 8 at priority 5 and
        // keeps 3, its parent, which has no alert yet, still takes 8.
        EXPECT_EQ(parent->alertFlags, uint8_t(c.flags)) << "a fresh ancestor takes the new alert";
        EXPECT_EQ(root.alertFlags, uint8_t(c.flags));
    }
}

TEST_F(ItemBaseTest, ClearHighlightSparesMultiSelectUnitsUnlessAll) {
    MenuTreeItem root{MenuTreeRootTag{}};
    // Both items are highlighted and multi-select and differ only in type, so the type alone
    // decides which of them is spared.
    MenuTreeItem* unit = Item(&root, "U", kTreeHighlighted);
    unit->type = 8;
    unit->multiSelect = 1;
    MenuTreeItem* fort = Item(&root, "F", kTreeHighlighted);
    fort->type = 1;
    fort->multiSelect = 1;
    TreeStatsFlag = 1;
    root.ClearHighlight(0);
    EXPECT_TRUE(unit->flags & kTreeHighlighted);
    EXPECT_FALSE(fort->flags & kTreeHighlighted);
    EXPECT_EQ(TreeStatsFlag, 0);
    // With 1 the exemption is gone and the unit loses its highlight too.
    unit->ClearTreeHighlight(1);
    EXPECT_FALSE(unit->flags & kTreeHighlighted);
}

TEST_F(ItemBaseTest, DeletingAnItemClearsTheCurrentItemAndTheSelection) {
    MenuTreeItem root{MenuTreeRootTag{}};
    MenuTreeItem* a = Item(&root, "A");
    MenuTreeItem* b = Item(&root, "B");
    Item(b, "B1");
    // The number of live items is global, so the test compares it with a value taken just before
    // the delete.
    const int32_t alive = MenuTreeItemsAlive();
    // Both b and a are referenced from the globals, to show that only pointers to the deleted item
    // are cleared.
    CurrentTreeHit.item = b;
    TreeSelection.selectedFort = b;
    TreeSelection.selectedUnit = a;
    delete b;
    EXPECT_EQ(MenuTreeItemsAlive(), alive - 2) << "children go with their parent";
    EXPECT_EQ(CurrentTreeHit.item, nullptr);
    EXPECT_EQ(TreeSelection.selectedFort, nullptr);
    EXPECT_EQ(TreeSelection.selectedUnit, a);
    // B was made later and so stood first; a must become the head of the list with no previous
    // sibling.
    EXPECT_EQ(root.firstChild, a);
    EXPECT_EQ(a->prev, nullptr);
}

TEST_F(ItemBaseTest, AFlaggedMiddleChildIsDeletedDuringUpdateWithoutBreakingTheWalk) {
    MenuTreeItem root{MenuTreeRootTag{}};
    MenuTreeItem* last = Item(&root, "3");
    MenuTreeItem* middle = Item(&root, "2");
    Item(middle, "2a");
    MenuTreeItem* first = Item(&root, "1");
    middle->flags |= kTreeDelete;
    const int32_t alive = MenuTreeItemsAlive();
    // Flagging the last child too puts two deletions in a row. The walk has to get from 2 to 3
    // after 2 is freed, so it cannot read the next link from the deleted item. Three items go: 2,
    // its child 2a, and 3.
    last->flags |= kTreeDelete;
    root.Update();
    EXPECT_EQ(MenuTreeItemsAlive(), alive - 3);
    EXPECT_EQ(root.firstChild, first);
    EXPECT_EQ(first->next, nullptr);
}

TEST_F(ItemBaseTest, SelectTogglesMultiSelectLeavesAndExpandsParents) {
    MenuTreeItem root{MenuTreeRootTag{}};
    MenuTreeItem info{MenuTreeRootTag{}};
    MenuTreeRoots[kInfoButtonRoot] = &info;
    // Stands for an open popup under the information root; it counts how often a selection closes
    // it.
    auto* popup = new SyncProbe(&info);
    auto* leaf = new SyncProbe(&root);
    leaf->multiSelect = 1;
    leaf->Select(1);
    EXPECT_TRUE(leaf->flags & kTreeHighlighted);
    leaf->Select(1);
    EXPECT_FALSE(leaf->flags & kTreeHighlighted);
    // Switching the highlight off counts like switching it on: both calls sync the highlight and
    // close the popup.
    EXPECT_EQ(leaf->syncs, 2);
    EXPECT_EQ(popup->closes, 2);
    MenuTreeItem* parent = Item(&root, "P", kTreeHasChildren);
    Item(parent, "C");
    // The earlier steps may have left a request pending, so it is cleared to tie the one checked
    // below to this Select.
    ClearHudFullRedraw();
    parent->Select(0);
    EXPECT_TRUE(parent->flags & kTreeExpanded);
    EXPECT_TRUE(HudFullRedrawPending());
}

TEST_F(ItemBaseTest, IsShownFollowsExpandedAncestors) {
    MenuTreeItem root{MenuTreeRootTag{}};
    MenuTreeItem* parent = Item(&root, "P", kTreeHasChildren);
    MenuTreeItem* leaf = Item(parent, "L");
    EXPECT_EQ(root.IsShown(), 1);
    EXPECT_EQ(parent->IsShown(), 1);
    // The leaf's own flags allow it to be shown; the collapsed parent hides it. Every ancestor
    // must be both expanded and shown, as the next steps check one at a time.
    EXPECT_EQ(leaf->IsShown(), 0);
    parent->flags |= kTreeExpanded;
    EXPECT_EQ(leaf->IsShown(), 1);
    parent->flags &= ~uint32_t(kTreeShown);
    EXPECT_EQ(leaf->IsShown(), 0);
    parent->flags |= kTreeShown;
    // Called on the leaf, yet it is the parent that closes, so the collapse is not limited to the
    // item's own subtree.
    leaf->CollapseAll();
    EXPECT_FALSE(parent->flags & kTreeExpanded);
    // The second argument is the mask of bits to change and the third their new values: struck is
    // set and enabled cleared. Called on the root with 1, it reaches the leaf two levels down.
    root.SetFlags(1, kTreeStruck | kTreeEnabled, kTreeStruck);
    EXPECT_EQ(leaf->flags & (kTreeStruck | kTreeEnabled), uint32_t(kTreeStruck));
}

TEST_F(ItemBaseTest, ObjectMarksStayInTheSpriteTablesForEverySize) {
    // The range runs well past both ends, from negative sizes to very large ones, because the
    // result is used as a table index and must be clamped.
    for (int32_t size = -40; size <= 200; ++size) {
        const ObjectMarkSprites marks = ObjectMarkSpritesForSize(size);
        EXPECT_GE(marks.cornerFirst, 3) << size;
        EXPECT_LE(marks.cornerFirst + 3, 54) << size;
        EXPECT_GE(marks.gaugeSprite, 55) << size;
        EXPECT_LE(marks.gaugeSprite, 59) << size;
        EXPECT_LT(marks.gaugeSprite, kTreeSpriteCount);
    }
    EXPECT_EQ(ObjectMarkSpritesForSize(0).cornerFirst, 3);
    EXPECT_EQ(ObjectMarkSpritesForSize(30).cornerFirst, 4 * 2 + 3);
    // The corners come in groups of four starting at sprite 3. The largest group is number 12, 4 *
    // 12 + 3 = 51, so its last corner is 54, just before the first gauge sprite at 55.
    EXPECT_EQ(ObjectMarkSpritesForSize(200).cornerFirst, 4 * 12 + 3);
    EXPECT_EQ(ObjectMarkSpritesForSize(22).m, 2);
    const TreePoint inside = GaugeFrameOffset(4, 2, 10, 7);
    EXPECT_EQ(inside.x, 20);
    EXPECT_EQ(inside.y, 24);
    // Values outside the range are held at the ends: 200 and 9 stop at 30, 72, and negative ones
    // at 0, 0.
    const TreePoint clamped = GaugeFrameOffset(200, 9, 10, 7);
    EXPECT_EQ(clamped.x, 30);
    EXPECT_EQ(clamped.y, 72);
    const TreePoint low = GaugeFrameOffset(-5, -1, 10, 7);
    EXPECT_EQ(low.x, 0);
    EXPECT_EQ(low.y, 0);
}

TEST_F(ItemBaseTest, TooltipsStayOnScreen) {
    struct Case {
        int32_t widest, lines, anchorX, anchorY;
        int32_t x, y, width, height;
    };
    // The width is the widest line plus 4, rounded up to even: 41 + 4 = 45 becomes 46. The box
    // starts 12 left of the anchor and ends 8 above it, so 300, 200 gives 288, 182. At the right
    // edge 639 - 12 = 627 would overflow; the box moves to 640 - 44 - 1 = 595 and then down to the
    // even 594. Near the top the y stops at 0.
    const Case cases[] = {
        {40, 1, 300, 200, 288, 200 - 10 - 8, 44, 10},
        {41, 1, 300, 200, 288, 182, 46, 10},                // made even
        {40, 1, 2, 2, 0, 0, 44, 10},                        // top-left corner
        {40, 1, 639, 300, 640 - 44 - 1 - 1, 282, 44, 10},   // right edge, x made even
        {40, 3, 300, 479, 288, 479 - 28 - 8, 44, 28},
        {40, 3, 300, 30, 288, 0, 44, 28},
    };
    for (const Case& c : cases) {
        const TreeTooltipBox box = PlaceTooltip(c.widest, c.lines, 8, c.anchorX, c.anchorY, 640, 480);
        EXPECT_EQ(box.width, c.width);
        EXPECT_EQ(box.height, c.height);
        EXPECT_EQ(box.screenX, c.x) << c.anchorX << "," << c.anchorY;
        EXPECT_EQ(box.screenY, c.y) << c.anchorX << "," << c.anchorY;
        EXPECT_GE(box.screenX, 0);
        EXPECT_LT(box.screenX + box.width, 640);
        EXPECT_LE(box.screenY + box.height, 480);
    }
    // A box near the bottom is lifted to fit.
    const TreeTooltipBox low = PlaceTooltip(40, 2, 8, 300, 600, 640, 480);
    EXPECT_EQ(low.screenY, 480 - 16 - 4);
}

TEST_F(ItemBaseTest, LongNamesAndLabelsAreCutAndTerminated) {
    MenuTreeItem root{MenuTreeRootTag{}};
    MenuTreeItem* item = Item(&root, "");
    const std::string longName(32, 'N');
    item->SetName(longName.c_str());
    // The terminator takes the last byte of the buffer, so one character fewer than its size fits.
    // A missing terminator would make strlen run on and fail here.
    EXPECT_EQ(std::strlen(item->name), kTreeNameSize - 1);
    const std::string longLabel(300, 'L');
    item->SetLabel(longLabel.c_str());
    EXPECT_EQ(std::strlen(item->label), kTreeLabelSize - 1);
    // A null name is accepted and empties the old one.
    item->SetName(nullptr);
    EXPECT_STREQ(item->name, "");
}

TEST_F(ItemBaseTest, TypeCodesMapToTheirSaveTags) {
    // Several types share a tag, such as 1, 2 and 4, so a tag alone does not give the type back.
    // Type 0 has a tag of its own, 9; -1, which a new item starts with, and 19 have none and give
    // -1.
    const std::pair<int32_t, int32_t> cases[] = {{1, 1}, {2, 1}, {4, 1}, {7, 2}, {8, 3}, {9, 4}, {13, 5}, {15, 5},
                                                 {10, 6}, {3, 6}, {6, 6}, {11, 7}, {12, 8}, {0, 9}, {16, 10},
                                                 {17, 11}, {18, 12}, {-1, -1}, {19, -1}};
    for (const auto& [type, tag] : cases) EXPECT_EQ(SaveTagForType(type), tag) << type;
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

// A row picture whose art holds a pixel value beyond the row's colours
// reads the remap table's zero entry, never past the colours given.
TEST_F(TreeTest, ARowPictureReadsOnlyItsRemapTable) {
    // Filled with 77, so a pixel that was never drawn cannot be taken for colour 0.
    Canvas canvas(8, 64, 32, 77);
    const std::vector<uint8_t> palette = TestPalette();
    GuiSheet sheet(8, 8, palette.data());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) sheet.pixels[size_t(y) * 8 + size_t(x)] = uint8_t(x < 4 ? 1 : 200);
    GuiSprite pictures[kMainSpriteCount] = {};
    for (GuiSprite& s : pictures) s.sheet = &sheet, s.width = 8, s.height = 8;
    // Kept for the end of the test: the table is about to point at a local array, which must not
    // stay in the global after return.
    const GuiSpriteTables saved = CurrentGuiSprites;
    CurrentGuiSprites.main = pictures;
    // The fixture's primitives only record calls. The real 8-bit ones are selected so that pixels
    // reach the canvas.
    const DrawPrimitiveSet recording = DrawPrimitiveTable;
    SelectDrawPrimitives(8);
    SelectSpritePrimitives(8);
    MenuTreeItem root{MenuTreeRootTag{}};
    MenuTreeItem* row = Item(&root, "ROW", kTreeHasChildren);
    Item(row, "CHILD");
    const ClipRect whole{0, 0, 64, 32};
    // The row is drawn at 0, 0 on a small canvas, so it gets a clip of that size instead of the
    // panel's. Only the pointer is held, so the rectangle must outlive the drawing.
    row->clip = &whole;
    row->rowDirty = -1;
    // Distinct row colours (the row's ramp is ramp 0).
    uint8_t savedRamp[kGuiColourRampLength];
    std::memcpy(savedRamp, GuiColourRamps[0], sizeof savedRamp);
    for (int i = 0; i < kGuiColourRampLength; ++i) GuiColourRamps[0][i] = uint8_t(40 + i);
    row->Draw(0, 0);
    // The expander box's picture sits 2 in from the row's corner: its left
    // half takes the first colour, its right half (value 200) entry 199: 0.
    const uint8_t* colours = row->RowColours();
    // At x 3 the picture is read at column 1, which holds value 1, and at x 7 at column 5, which
    // holds 200. These are EXPECT checks on purpose: a failed ASSERT would return at once and skip
    // the restores below.
    EXPECT_EQ(canvas.At(3, 3), canvas.Colour(colours[1]));
    EXPECT_EQ(canvas.At(7, 3), canvas.Colour(0));
    // Guards the two checks above: if the first colour were 0 as well, they could not tell the
    // halves apart.
    EXPECT_NE(colours[1], 0);
    std::memcpy(GuiColourRamps[0], savedRamp, sizeof savedRamp);
    DrawPrimitiveTable = recording;
    CurrentGuiSprites = saved;
    // Removes the row while the clip it points to still exists; the clip was declared after root
    // and is destroyed before it.
    delete row;
}

}  // namespace
}  // namespace velmora::test
