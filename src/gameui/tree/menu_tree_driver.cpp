#include "gameui/tree/menu_tree_driver.h"

#include <cstring>
#include <initializer_list>

#include "fort/fort.h"
#include "game/game_session_state.h"
#include "game/player_view.h"
#include "gameui/gui_layout.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/menu_tree_view.h"
#include "gameui/tree/tree_item_classes.h"
#include "gameui/tree/tree_layout.h"
#include "gameui/tree/tree_state.h"

namespace velmora {

uint8_t TreeBuilderRunning = 0;

namespace {

// The command buttons in the order they are made (each goes first, so the
// list runs backwards); 14 and 15 only outside the builder, 16 has a root
// of its own.
constexpr int32_t kCommandButtonOrder[] = {0, 1, 2, 3, 4, 7, 8, 5, 6, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20};
constexpr int32_t kLowerCommandButton = 16;
constexpr int kInfoButtonCount = 10;

MenuTreeItem* NewRoot() { return new MenuTreeItem(MenuTreeRootTag{}); }

void DeleteRoot(int index) {
    delete MenuTreeRoots[index];
    MenuTreeRoots[index] = nullptr;
}

void UpdateRoot(int index) {
    if (MenuTreeRoots[index]) MenuTreeRoots[index]->Update();
}

// The scroll-bar width: the up arrow's, else the gap the layout leaves
// right of the view.
int32_t ButtonSize(const TreeLayout& layout) {
    if (CurrentGuiSprites.main && CurrentGuiSprites.main[8].width > 0) return CurrentGuiSprites.main[8].width;
    const int32_t gap = CurrentGuiLayout ? CurrentGuiLayout->treeRightEdge - layout.viewX : 0;
    return gap > 0 ? gap : 8;
}

MenuTree* NewView(int32_t x, int32_t y, int32_t height, int32_t button) {
    auto* view = new MenuTree;
    view->Init(x, y, height, button);
    return view;
}

void MakeViews(int32_t builder) {
    const TreeLayout& layout = CurrentTreeLayout();
    const int32_t button = ButtonSize(layout);
    delete FirstTreeView;
    delete SecondTreeView;
    FirstTreeView = NewView(layout.viewX, layout.viewY, layout.viewHeight, button);
    SecondTreeView = builder ? NewView(layout.builderViewX, layout.builderViewY, layout.builderViewHeight, button)
                             : NewView(layout.viewX, layout.viewY, layout.viewHeight, button);
}

void MeasureInto(MenuTree* view, int root) {
    if (!view || !MenuTreeRoots[root]) return;
    view->contentHeight = MenuTreeRoots[root]->MeasureChildren(view->scroll);
    view->Relayout();
}

void ProjectForts() {
    if (MenuTreeRoots[kFortsRoot]) MenuTreeRoots[kFortsRoot]->ProjectSubtree();
}

}  // namespace

void BuildMenuTreeRoots(int32_t builder) {
    DestroyMenuTreeRoots();
    TreeBuilderRunning = uint8_t(builder ? 1 : 0);
    MakeViews(builder);
    NewItemClipIndex = 0;
    MenuTreeItem* jewels = MenuTreeRoots[kJewelRoot] = NewRoot();
    for (int32_t i = 0; i < kJewelCount; ++i) new JewelItem(jewels, i);
    MenuTreeItem* commands = MenuTreeRoots[kCommandButtonRoot] = NewRoot();
    for (int32_t index : kCommandButtonOrder) {
        if (builder && (index == 14 || index == 15)) continue;
        new CommandButtonItem(commands, index);
    }
    new CommandButtonItem(MenuTreeRoots[kLowerCommandRoot] = NewRoot(), kLowerCommandButton);
    MenuTreeItem* info = MenuTreeRoots[kInfoButtonRoot] = NewRoot();
    for (int32_t i = 0; i < kInfoButtonCount; ++i) new InfoButtonItem(info, i, 0);
    TreeStatsFlag = 0;
    if (builder) {
        new InfoButtonItem(MenuTreeRoots[kBuilderInfoRoot] = NewRoot(), 0, 1);
        MenuTreeRoots[kBuilderBuildingListRoot] = NewRoot();
    }
    MenuTreeRoots[kBuildingListRoot] = NewRoot();
    MenuTreeRoots[kFortsRoot] = NewRoot();
}

void CreateMenuTreeViews() { MakeViews(TreeBuilderRunning); }

void DeleteMenuTreeRoots() {
    DeleteRoot(kBuildingListRoot);
    DeleteRoot(kBuilderBuildingListRoot);
    DeleteRoot(kFortsRoot);
}

void DestroyMenuTreeRoots() {
    delete FirstTreeView;
    delete SecondTreeView;
    FirstTreeView = SecondTreeView = nullptr;
    for (int index : {int(kBuildingListRoot), int(kBuilderBuildingListRoot), int(kFortsRoot), int(kJewelRoot),
                      int(kCommandButtonRoot), int(kInfoButtonRoot), int(kBuilderInfoRoot), int(kLowerCommandRoot)})
        DeleteRoot(index);
}

int32_t FortGroup(const Fort* fort) {
    if (CurrentPlayerView && fort == CurrentPlayerView->followed) return 1;
    return fort && fort->team == TheGameSessionState.playerTeam ? 4 : 2;
}

MenuTreeItem* AddFortItemToTree(Fort* fort) {
    MenuTreeItem* root = MenuTreeRoots[kFortsRoot];
    if (!root || !fort) return nullptr;
    NewItemClipIndex = 1;
    const int32_t group = FortGroup(fort);
    char name[kTreeNameSize] = {};
    std::strncpy(name, fort->name, kTreeNameSize - 1);
    MenuTreeItem* prev = nullptr;
    for (MenuTreeItem* child = root->firstChild; child; child = child->next) {
        const int32_t type = child->GetType();
        if (type > group || (type == group && std::strcmp(child->name, name) > 0)) break;
        prev = child;
    }
    MenuTreeItem* item = new FortItem(root, prev, fort, group);
    RegroupSeparators(root);
    return item;
}

void RegroupSeparators(MenuTreeItem* root) {
    if (!root) return;
    for (MenuTreeItem* child = root->firstChild; child; child = child->next) {
        MenuTreeItem* prev = child->prev;
        if (!prev) continue;
        const int32_t type = child->GetType();
        if (prev->GetType() == 0) {
            const int32_t before = prev->prev ? prev->prev->GetType() : -1;
            if (before == type || type == 0) delete prev;
        } else if (type != prev->GetType() && type != 0) {
            new SeparatorItem(root, prev);
        }
    }
}

void RebuildFortBuildingList(Fort* fort, int32_t builder) {
    MenuTreeItem* root = MenuTreeRoots[builder ? kBuilderBuildingListRoot : kBuildingListRoot];
    if (!root) return;
    NewItemClipIndex = builder ? 2 : 1;
    while (root->firstChild) delete root->firstChild;
    new FortBuildingListItem(root, fort, builder);
}

MenuTreeItem* AddGroundEntryToTree(const void* object, int32_t group, const char* text) {
    MenuTreeItem* root = MenuTreeRoots[kFortsRoot];
    if (!root) return nullptr;
    NewItemClipIndex = 1;
    MenuTreeItem* category = nullptr;
    MenuTreeItem* prev = nullptr;
    for (MenuTreeItem* child = root->firstChild; child; child = child->next) {
        const int32_t type = child->GetType();
        if (type == group) {
            category = child;
            break;
        }
        if (type > group) break;
        prev = child;
    }
    const bool created = category == nullptr;
    if (created) category = new CategoryItem(root, prev, group);
    char name[kTreeNameSize] = {};
    std::strncpy(name, text ? text : "", kTreeNameSize - 1);
    MenuTreeItem* after = nullptr;
    for (MenuTreeItem* entry = category->firstChild; entry; entry = entry->next) {
        if (std::strcmp(entry->name, name) > 0) break;
        after = entry;
    }
    MenuTreeItem* item = new ObjectEntryItem(category, after, object, text);
    if (created) RegroupSeparators(root);
    return item;
}

void UpdateMenuTree() {
    if (!CurrentPlayerView || !CurrentPlayerView->followed) return;
    if (!TreeBuilderRunning && TreeCommandMode == 0) {
        UpdateRoot(kBuildingListRoot);
        ResetTreeSelection();
        UpdateRoot(kFortsRoot);
        MeasureInto(FirstTreeView, kFortsRoot);
        ProjectForts();
    } else if (!TreeBuilderRunning) {
        UpdateRoot(kFortsRoot);
        ResetTreeSelection();
        UpdateRoot(kBuildingListRoot);
        MeasureInto(SecondTreeView, kBuildingListRoot);
    } else if (TreeBuilderPanel) {
        UpdateRoot(kFortsRoot);
        ResetTreeSelection();
        UpdateRoot(kBuilderBuildingListRoot);
        MeasureInto(SecondTreeView, kBuilderBuildingListRoot);
        UpdateCommandButtonMask();
        UpdateRoot(kBuilderInfoRoot);
        return;
    } else {
        UpdateRoot(kBuilderBuildingListRoot);
        ResetTreeSelection();
        UpdateRoot(kFortsRoot);
        MeasureInto(FirstTreeView, kFortsRoot);
        ProjectForts();
    }
    UpdateCommandButtonMask();
    UpdateRoot(kInfoButtonRoot);
    UpdateRoot(kJewelRoot);
    UpdateRoot(kCommandButtonRoot);
    UpdateRoot(kLowerCommandRoot);
}

void UpdateCommandButtonMask() {
    TreeSelectionState& s = TreeSelection;
    uint32_t mask = 0;
    if (TreeCommandMode == 0) {
        if (MenuTreeItem* fortItem = s.selectedFort) {
            s.infoSprite = (fortItem->side >= 0 ? fortItem->side : 0) + 84;
            // The player's own fortress; another one offers its script's
            // options, which its machine does not keep yet: none.
            if (fortItem->multiSelect) mask = 8;
        } else if (s.selectedCount == 1) {
            if (s.selectedUnit && s.selectedUnit->multiSelect) mask = 2;
        } else if (s.selectedCount > 1) {
            mask = 2;
        } else {
            mask = CurrentPlayerView && CurrentPlayerView->followed ? 8 : 0;
        }
    }
    s.commandMask = mask;
}

}  // namespace velmora
