/*
 * Connects the selection tree with the code that draws the screen and reads the tree's state. The
 * calls for roots, scroll bars and the current item first report to the call trace, then pass the
 * work on, skipping it when their target is null. RefreshMenuTreeViewState copies scroll offsets,
 * selection and current item from the tree's globals into TheMenuTreeViews, so readers see the
 * values of the last refresh.
 */
#include "gameui/tree/menu_tree_views.h"

#include "fort/fort.h"
#include "game/camera_requests.h"
#include "game/player_view.h"
#include "game/view_input_keys.h"
#include "gameui/draw2d/clip_rect.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/menu_tree_view.h"
#include "gameui/tree/tree_item_classes.h"
#include "gameui/tree/tree_item_common.h"
#include "gameui/tree/tree_state.h"
#include "gameui/tree/tree_tooltip.h"
#include "platform/debug/call_trace.h"

namespace velmora {

MenuTreeViewState TheMenuTreeViews;

namespace {

const char* RootName(MenuTreeRoot root) {
    switch (root) {
        case MenuTreeRoot::kForts: return "DrawChildren:forts";
        case MenuTreeRoot::kJewels: return "DrawChildren:jewels";
        case MenuTreeRoot::kCommands: return "DrawChildren:commands";
        case MenuTreeRoot::kBuildingList: return "DrawChildren:buildings";
        case MenuTreeRoot::kInfoButtons: return "DrawChildren:info";
        case MenuTreeRoot::kSecondCommands: return "DrawChildren:commands2";
        case MenuTreeRoot::kBuilderBuildingList: return "DrawChildren:builderBuildings";
        case MenuTreeRoot::kBuilderInfo: return "DrawChildren:builderInfo";
    }
    // Reached just for a value outside the enum, as every enumerator has its case; RootItem
    // answers null for such a value.
    return "DrawChildren:?";
}

MenuTreeItem* RootItem(MenuTreeRoot root) {
    switch (root) {
        case MenuTreeRoot::kForts: return MenuTreeRoots[kFortsRoot];
        case MenuTreeRoot::kJewels: return MenuTreeRoots[kJewelRoot];
        case MenuTreeRoot::kCommands: return MenuTreeRoots[kCommandButtonRoot];
        case MenuTreeRoot::kBuildingList: return MenuTreeRoots[kBuildingListRoot];
        case MenuTreeRoot::kInfoButtons: return MenuTreeRoots[kInfoButtonRoot];
        case MenuTreeRoot::kSecondCommands: return MenuTreeRoots[kLowerCommandRoot];
        case MenuTreeRoot::kBuilderBuildingList: return MenuTreeRoots[kBuilderBuildingListRoot];
        case MenuTreeRoot::kBuilderInfo: return MenuTreeRoots[kBuilderInfoRoot];
    }
    return nullptr;
}

}  // namespace

void DrawTreeRoot(MenuTreeRoot root, int32_t x, int32_t y) {
    // Traced before the null test, so the layer still appears in the trace when its root does not
    // exist.
    TraceCall(RootName(root));
    MenuTreeItem* item = RootItem(root);
    if (!item) return;
    // Has to come before DrawChildren, or the erasing could hit buttons drawn in this same call.
    if (root == MenuTreeRoot::kInfoButtons) EraseVanishedInfoButtons(item);
    item->DrawChildren(x, y);
}

void DrawTreeScrollBar(int32_t view) {
    TraceCall(view == 0 ? "MenuTree::Draw:0" : "MenuTree::Draw:1");
    // 0 picks the first view, any other number the second.
    MenuTree* tree = view == 0 ? FirstTreeView : SecondTreeView;
    if (tree) tree->Draw(SampledViewKeys.anchorX, SampledViewKeys.anchorY);
}

void DrawCurrentItemTooltip() {
    TraceCall("DrawTooltip");
    if (CurrentTreeHit.item) CurrentTreeHit.item->DrawTooltip();
}

void DrawCurrentItemPointerMarks(int32_t mode) {
    TraceCall("DrawPointerMarks");
    if (CurrentTreeHit.item) CurrentTreeHit.item->DrawPointerMarks(mode);
}

void DrawFrontEndItemPointerMarks(int32_t) { TraceCall("DrawPointerMarks:frontEnd"); }

void ShowCurrentItemTooltip() {
    TraceCall("ShowTooltip");
    if (CurrentTreeHit.item) CurrentTreeHit.item->ShowTooltip();
}


// Safe to call with no views: the offsets are then 0. pointerMode and frontEndItemShown are not
// written here and keep their values.
void RefreshMenuTreeViewState() {
    MenuTreeViewState& s = TheMenuTreeViews;
    s.built = FirstTreeView != nullptr ? 1 : 0;
    s.scrollOffset[0] = FirstTreeView ? FirstTreeView->scroll : 0;
    s.scrollOffset[1] = SecondTreeView ? SecondTreeView->scroll : 0;
    const TreeSelectionState& sel = TreeSelection;
    // When several kinds are selected, one id is reported, in the order fort, object, entry, unit.
    // A selected fort thus hides a selected unit's id, though the unit fields below are still
    // filled.
    MenuTreeItem* selected = sel.selectedFort ? sel.selectedFort
                             : sel.selectedObject ? sel.selectedObject
                             : sel.selectedEntry   ? sel.selectedEntry
                                                   : sel.selectedUnit;
    s.selectedId = selected ? selected->id : -1;
    // The cast gives null both for no selection and for a row of another class. The count is taken
    // just along with a unit row, because highlighted object rows add to the same selectedCount.
    const auto* unitRow = dynamic_cast<const UnitItem*>(sel.selectedUnit);
    s.firstSelectedUnit = unitRow ? unitRow->unit : nullptr;
    s.selectedUnitCount = unitRow ? sel.selectedCount : 0;
    s.selectedEntryCount = sel.selectedEntry ? 1 : 0;
    s.firstEntryTypeIndex = sel.selectedEntry ? sel.selectedEntry->GetLinkedId() : -1;
    const PlayerView* view = CurrentPlayerView;
    // The category is checked against 7 before it indexes selectedTypes; in a command mode other
    // than 3 the answer is -1.
    s.buildCategoryTypeIndex = view && CameraCommandMode() == 3 && view->currentCategory < 7
                                   ? int32_t(view->selectedTypes[view->currentCategory])
                                   : -1;
    // Cleared first, so an entry that is no longer selected leaves no old state or time behind.
    s.firstEntryState = 0;
    s.firstEntryTime = 0;
    // RecordValid has to pass before record is used as an index into the fort's build orders.
    if (auto* entry = dynamic_cast<MaintainedUnitItem*>(sel.selectedEntry); entry && entry->RecordValid()) {
        const FortBuildOrder& order = entry->fort->buildOrders[entry->record];
        s.firstEntryState = uint8_t(order.flags);
        s.firstEntryTime = order.lastAttemptTime;
    }
    s.currentItem = CurrentTreeHit.item != nullptr ? 1 : 0;
    s.tooltipOpen = TreeTooltipShown;
    s.navDistanceKm = NavDistanceKm;
}

}  // namespace velmora
