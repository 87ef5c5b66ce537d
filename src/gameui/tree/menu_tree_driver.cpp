/*
 * Builds, refreshes and tears down the roots of the in-game menu tree and the two views that show
 * them. Building creates fixed button rows plus empty list roots; AddFortNodesToMenuTree then
 * fills those lists from the forts and world objects, each row going into a sorted group. On each
 * update the hidden list runs first, the selection is reset, and the shown list runs last, so that
 * TreeSelection reflects what the player sees; the command button mask is then derived from that
 * selection. The functions share the MenuTreeRoots array, where a null slot means the root does
 * not exist, and NewItemClipIndex, which is set before rows are made.
 */
#include "gameui/tree/menu_tree_driver.h"

#include <cstring>
#include <initializer_list>

#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "frontend/game_screens.h"
#include "game/camera_requests.h"
#include "gameui/radar/nav_points.h"
#include "gameui/radar/radar.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "game/game_session_state.h"
#include "game/player_view.h"
#include "game/view_input_keys.h"
#include "gameui/game_screen_gui.h"
#include "gameui/gui_layout.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/menu_tree_view.h"
#include "gameui/tree/menu_tree_views.h"
#include "gameui/tree/tree_item_classes.h"
#include "gameui/tree/tree_layout.h"
#include "gameui/tree/tree_item_common.h"
#include "gameui/tree/tree_state.h"
#include "render/math/view_matrices.h"
#include "script/script_vm.h"
#include "unit/fire_on_command.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"
#include "world/world_model.h"

namespace velmora {

// Kept from BuildMenuTreeRoots onwards, because later view creation, list filling and updates take
// no builder argument of their own.
uint8_t TreeBuilderRunning = 0;

// The roots in the order that lets the shown tree decide the selection.
void UpdateShownRoots();

namespace {

// The command buttons in the order they are made (each goes first, so the
// list runs backwards); 14 and 15 only outside the builder, 16 has a root
// of its own.
constexpr int32_t kCommandButtonOrder[] = {0, 1, 2, 3, 4, 7, 8, 5, 6, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20};
constexpr int32_t kLowerCommandButton = 16;
constexpr int kInfoButtonCount = 10;
// The world-object filter of the object layers (the world's and the
// mission's).
constexpr int kWorldObjectLayers = 5;

// A name as a row keeps it: cut to the row's size, terminated.
void CopyRowName(char (&out)[kTreeNameSize], const char* text) {
    // A null text gives an empty name. Testing n + 1 keeps the last byte free for the terminator.
    size_t n = 0;
    for (; text && text[n] && n + 1 < kTreeNameSize; ++n) out[n] = text[n];
    out[n] = 0;
}

MenuTreeItem* NewRoot() { return new MenuTreeItem(MenuTreeRootTag{}); }

// Deleting a null root does nothing, so slots that were not built can be passed. Clearing the slot
// keeps a second delete harmless and lets the null checks elsewhere skip it.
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
    // With no usable arrow sprite, a right edge of 200 and a viewX of 188 give 12. A missing
    // layout or a gap of zero or less gives 8.
    if (CurrentGuiSprites.main && CurrentGuiSprites.main[8].width > 0) return CurrentGuiSprites.main[8].width;
    const int32_t gap = CurrentGuiLayout ? CurrentGuiLayout->treeRightEdge - layout.viewX : 0;
    return gap > 0 ? gap : 8;
}

MenuTree* NewView(int32_t x, int32_t y, int32_t height, int32_t button) {
    auto* view = new MenuTree;
    view->Init(x, y, height, button);
    return view;
}

// Outside the builder both views get the same rectangle, since the fort list and the building list
// take turns in one place. In the builder the second view has a rectangle of its own.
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
    // The rows are measured at the view's present scroll, and the height is stored before Relayout
    // so that it works with this pass's content.
    view->contentHeight = MenuTreeRoots[root]->MeasureChildren(view->scroll);
    view->Relayout();
}

// The command items' pop-up and page state of a new tree.
// The goals panel's shown and requested page.
void ShowGoalsPage(int32_t page) {
    if (!TheGameScreenGui) return;
    TheGameScreenGui->goalsPageShown = page;
    TheGameScreenGui->goalsPageRequested = page;
}

// Runs for new and loaded games alike, so that no filter, page or held camera move carries over
// from the previous tree.
void ResetControlState() {
    MoreFieldsPage = MoreFieldsState{};
    HeldCameraMove = 0;
    TreeFilter = 0;
    BuildListFilter = 0;
}

// The current nav point's place on the screen for its marker.
void ProjectNavPoint() {
    NavPointSlots& nav = TheNavPoints;
    // Cleared first, so that an early return for a missing or out-of-range nav point leaves the
    // marker hidden.
    nav.onScreen = 0;
    if (nav.current < 0 || nav.current >= kNavPointSlotCount || !nav.slots[nav.current]) return;
    int32_t screen[3];
    ProjectToScreen(CombinedMatrix, nav.slots[nav.current]->position, screen, TreeViewViewport());
    nav.screenX = screen[0];
    nav.screenY = screen[1];
    // A negative third value hides the marker, although the x and y just stored are still
    // overwritten.
    nav.onScreen = screen[2] >= 0 ? 1 : 0;
}

void ProjectForts() {
    if (MenuTreeRoots[kFortsRoot]) MenuTreeRoots[kFortsRoot]->ProjectSubtree();
}

}  // namespace

void BuildMenuTreeRoots(int32_t builder) {
    // The old tree has to go before the slots are refilled below, or the earlier roots would be
    // leaked.
    DestroyMenuTreeRoots();
    TreeBuilderRunning = uint8_t(builder ? 1 : 0);
    MakeViews(builder);
    // A new game opens the goals panel on the mission's message.
    ShowGoalsPage(kGoalsPageMessage);
    ResetControlState();
    // Set ahead of new items because their constructors take no clip index: 0 for the fixed
    // buttons here, 1 for rows of the fort and building lists, 2 for the builder's building list.
    NewItemClipIndex = 0;
    MenuTreeItem* jewels = MenuTreeRoots[kJewelRoot] = NewRoot();
    // The pointer is dropped because an item links itself into the parent it is given.
    for (int32_t i = 0; i < kJewelCount; ++i) new JewelItem(i, jewels);
    MenuTreeItem* commands = MenuTreeRoots[kCommandButtonRoot] = NewRoot();
    for (int32_t index : kCommandButtonOrder) {
        if (builder && (index == 14 || index == 15)) continue;
        new CommandButtonItem(index, commands);
    }
    new CommandButtonItem(kLowerCommandButton, MenuTreeRoots[kLowerCommandRoot] = NewRoot());
    MenuTreeItem* info = MenuTreeRoots[kInfoButtonRoot] = NewRoot();
    for (int32_t i = 0; i < kInfoButtonCount; ++i) new InfoButtonItem(i, info);
    // While this is 0, a fortress script gets the single button 0x10; see ScriptButtonMask.
    TreeStatsFlag = 0;
    // These two roots exist in the builder alone. Otherwise their slots stay null and updates pass
    // over them.
    if (builder) {
        new InfoButtonItem(0, MenuTreeRoots[kBuilderInfoRoot] = NewRoot(), 1);
        MenuTreeRoots[kBuilderBuildingListRoot] = NewRoot();
    }
    MenuTreeRoots[kBuildingListRoot] = NewRoot();
    MenuTreeRoots[kFortsRoot] = NewRoot();
    // The radar lives with the tree: a game's tree shows it from the start.
    CreateRadarDisplay();
}

// Replaces the views and leaves the roots alone, so TreeBuilderRunning must already hold the right
// value when this is called.
void CreateMenuTreeViews() {
    MakeViews(TreeBuilderRunning);
    // A loaded game opens on its current nav point, else on the message.
    ShowGoalsPage(TheNavPoints.current >= 0 ? kGoalsPageNavigation : kGoalsPageMessage);
    // The radar display comes and goes with the tree's views.
    CreateRadarDisplay();
    ResetControlState();
}

void BuildMenuTree() { BuildMenuTreeRoots(TheFortBuilder ? 1 : 0); }

void DestroyMenuTree() {
    DestroyMenuTreeRoots();
    // Clears the low byte and keeps the rest: 0x1234 becomes 0x1200.
    if (TheGameScreenGui) TheGameScreenGui->shownOre &= ~0xFF;
    if (TheMissionMapScreen) TheMissionMapScreen->tracking[0] = TheMissionMapScreen->tracking[1] = 0;
}

// Drops the lists that depend on the world's contents. The button and jewel roots, the views and
// the radar survive, so the lists can be refilled without a full rebuild.
void DeleteMenuTreeRoots() {
    DeleteRoot(kBuildingListRoot);
    DeleteRoot(kBuilderBuildingListRoot);
    DeleteRoot(kFortsRoot);
}

void DestroyMenuTreeRoots() {
    delete FirstTreeView;
    delete SecondTreeView;
    // MakeViews deletes both pointers again on the next build, so they must not be left dangling.
    FirstTreeView = SecondTreeView = nullptr;
    DestroyRadarDisplay();
    for (int index : {int(kBuildingListRoot), int(kBuilderBuildingListRoot), int(kFortsRoot), int(kJewelRoot),
                      int(kCommandButtonRoot), int(kInfoButtonRoot), int(kBuilderInfoRoot), int(kLowerCommandRoot)})
        DeleteRoot(index);
}

// The result is the sort key among the root's rows: the followed fort 1, other teams 2, the
// player's team 4. GroundGroup supplies 3, 5 and 6, so forts and object categories interleave in
// one list.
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
    // Cut before comparing, so that a long name is matched against stored names of the same
    // limited length.
    CopyRowName(name, fort->name);
    MenuTreeItem* prev = nullptr;
    for (MenuTreeItem* child = root->firstChild; child; child = child->next) {
        const int32_t type = child->GetType();
        // Separators have type 0 and never stop the search, so prev may end up being one;
        // RegroupSeparators then puts that right. Equal names do not stop it either, so a
        // duplicate lands after the existing row.
        if (type > group || (type == group && std::strcmp(child->name, name) > 0)) break;
        prev = child;
    }
    MenuTreeItem* item = new FortItem(fort, root, prev);
    RegroupSeparators(root);
    return item;
}

// Ignores its argument and rebuilds the lists from scratch, so it can be called again whenever the
// set of forts or the followed fort changes.
void AddFortNodesToMenuTree(Fort*) {
    DeleteMenuTreeRoots();
    if (TreeBuilderRunning) MenuTreeRoots[kBuilderBuildingListRoot] = NewRoot();
    MenuTreeRoots[kBuildingListRoot] = NewRoot();
    MenuTreeRoots[kFortsRoot] = NewRoot();
    Fort* followed = FollowedFort();
    // With no followed fort the building lists stay empty, but the other forts and the objects are
    // still added.
    if (followed) {
        NewItemClipIndex = 1;
        new FortBuildingListItem(followed, 0, MenuTreeRoots[kBuildingListRoot], nullptr);
        if (TreeBuilderRunning) {
            NewItemClipIndex = 2;
            new FortBuildingListItem(followed, 1, MenuTreeRoots[kBuilderBuildingListRoot], nullptr);
        }
        AddFortItemToTree(followed);
    }
    for (Fort* other = TheFortList.first; other; other = other->next)
        if (other != followed) AddFortItemToTree(other);
    // The object loop stores nav points as it meets them, so the slots are emptied before it and
    // the first is selected after it.
    TheNavPoints.Clear();
    int32_t cursor = 0;
    for (WorldObject* o = FirstWorldObject(kWorldObjectLayers, &cursor); o;
         o = NextWorldObject(kWorldObjectLayers, &cursor, o))
        if (o->hitPoints != 0.0f || WorldObjectCategory(*o) == kCategoryNav) AddObjectEntryToMenuTree(o);
    TheNavPoints.SelectFirst();
}

// Ore is tested first and so goes to group 6 whatever its team. With no followed fort, everything
// else falls into group 3.
int32_t GroundGroup(const WorldObject& object) {
    if (WorldObjectCategory(object) == kCategoryOre) return 6;
    const Fort* followed = FollowedFort();
    return followed && uint32_t(object.team) == followed->team ? 5 : 3;
}

// Null is also the normal result for a nav object, which takes a nav slot instead of a row, so
// callers cannot treat it as failure.
MenuTreeItem* AddObjectEntryToMenuTree(WorldObject* object) {
    if (!object) return nullptr;
    NewItemClipIndex = 1;
    if (WorldObjectCategory(*object) == kCategoryNav) {
        if (TheNavPoints.Store(object)) {
            // Moves a stored nav point to flight height. The transform must be refreshed after the
            // position changes; an object that found no slot is left as it was.
            object->position[1] = TheFortTuning().FlightHeight();
            object->UpdateTransform();
        }
        return nullptr;
    }
    return AddGroundEntryToTree(object, GroundGroup(*object));
}

// Keeps one separator between neighbouring rows of different type. If types 1, 0, 2, 0, 4 gain
// another 2 after the second separator, giving 1, 0, 2, 0, 2, 4, the pass deletes the separator
// between the equal types and inserts one before 4: 1, 0, 2, 2, 0, 4. New separators take the clip
// index the caller has set.
void RegroupSeparators(MenuTreeItem* root) {
    if (!root) return;
    for (MenuTreeItem* child = root->firstChild; child; child = child->next) {
        MenuTreeItem* prev = child->prev;
        if (!prev) continue;
        const int32_t type = child->GetType();
        if (prev->GetType() == 0) {
            const int32_t before = prev->prev ? prev->prev->GetType() : -1;
            // The row before is deleted, never the current one, so child->next stays valid for the
            // loop.
            if (before == type || type == 0) delete prev;
        } else if (type != prev->GetType() && type != 0) {
            new SeparatorItem(root, prev);
        }
    }
}

void RebuildFortBuildingList(Fort* fort, int32_t builder) {
    MenuTreeItem* root = MenuTreeRoots[builder ? kBuilderBuildingListRoot : kBuildingListRoot];
    if (!root) return;
    // The loop below ends because a deleted row unlinks itself from its root, which moves
    // firstChild on.
    NewItemClipIndex = builder ? 2 : 1;
    while (root->firstChild) delete root->firstChild;
    new FortBuildingListItem(fort, builder ? 1 : 0, root, nullptr);
}

// Finds the category row of the group, creating it in sorted place if absent, then inserts the
// object among its entries by name.
MenuTreeItem* AddGroundEntryToTree(WorldObject* object, int32_t group) {
    MenuTreeItem* root = MenuTreeRoots[kFortsRoot];
    if (!root || !object) return nullptr;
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
    if (created) category = new CategoryItem(0, 7, group, root, prev);
    const char* typeName = ModelTypeName(object->modelType);
    char name[kTreeNameSize] = {};
    // The object's own label wins over its model type's name; with neither, the name is empty and
    // sorts first.
    CopyRowName(name, object->label[0] ? object->label : (typeName ? typeName : ""));
    MenuTreeItem* after = nullptr;
    for (MenuTreeItem* entry = category->firstChild; entry; entry = entry->next) {
        if (std::strcmp(entry->name, name) > 0) break;
        after = entry;
    }
    MenuTreeItem* item = new ObjectEntryItem(object, category, after);
    // An entry added to an existing category leaves the root's own rows unchanged, so separators
    // need work only after a new category.
    if (created) RegroupSeparators(root);
    return item;
}

void UpdateMenuTree() {
    // The view state is refreshed after the roots, once their rows and heights are current.
    UpdateShownRoots();
    RefreshMenuTreeViewState();
}

// Does nothing without a followed fort. Otherwise each branch updates the hidden list, resets the
// selection, updates the shown list and measures it into its view; swapping the two lists would
// let the hidden one decide the selection.
void UpdateShownRoots() {
    if (!CurrentPlayerView || !CurrentPlayerView->followed) return;
    // Camera command mode 0 shows the fort list in the first view; other modes show the building
    // list in the second.
    if (!TreeBuilderRunning && CameraCommandMode() == 0) {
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
    } else if (TreeBuilderPanelShown()) {
        UpdateRoot(kFortsRoot);
        ResetTreeSelection();
        UpdateRoot(kBuilderBuildingListRoot);
        MeasureInto(SecondTreeView, kBuilderBuildingListRoot);
        UpdateCommandButtonMask();
        UpdateRoot(kBuilderInfoRoot);
        // While the builder panel is shown, the nav marker, the jewels and the ordinary buttons
        // are not updated.
        return;
    } else {
        UpdateRoot(kBuilderBuildingListRoot);
        ResetTreeSelection();
        UpdateRoot(kFortsRoot);
        MeasureInto(FirstTreeView, kFortsRoot);
        ProjectForts();
    }
    ProjectNavPoint();
    // Has to follow the shown list, whose selection it reads, and precede the button roots, so
    // they do not run on the previous pass's mask.
    UpdateCommandButtonMask();
    UpdateRoot(kInfoButtonRoot);
    UpdateRoot(kJewelRoot);
    UpdateRoot(kCommandButtonRoot);
    UpdateRoot(kLowerCommandRoot);
}

namespace {

// A fortress's script offers its buttons: one of its four button bytes
// set and its pressed-button byte (which blocks them until the script
// takes the press) clear.
uint32_t ScriptButtonMask(const Fort& fort) {
    const ScriptVM* vm = fort.scriptMachine;
    if (!vm) return 0;
    const uint8_t* bytes = vm->panelStateBytes;
    if (!(bytes[0] | bytes[1] | bytes[2] | bytes[3]) || bytes[4]) return 0;
    // Without the stats flag one bit stands for the whole panel. With it, byte i adds 0x20 << i to
    // 0x200: bytes 1, 0, 1, 0 give 0x200 + 0x20 + 0x80 = 0x2A0.
    if (!TreeStatsFlag) return 0x10;
    uint32_t mask = 0x200;
    for (int i = 0; i < 4; ++i)
        if (bytes[i]) mask |= 0x20u << i;
    return mask;
}

void TakeInfoFrom(const MenuTreeItem& item, float x, float z) {
    // Sides 0 to 11 map to sprites 84 to 95, so side 3 gives 87. A side outside that range falls
    // back to 84.
    const int32_t row = item.side >= 0 && item.side < 12 ? item.side : 0;
    TreeSelection.infoSprite = row + 84;
    TreeSelection.infoValueA = x;
    TreeSelection.infoValueB = z;
}

}  // namespace

// Turns the camera mode and the current selection into the bits of the buttons on offer. The mask
// starts at 0, so modes other than 0 and 3 offer none. The info fields are written only when a row
// supplies them and otherwise keep their earlier values.
void UpdateCommandButtonMask() {
    TreeSelectionState& s = TreeSelection;
    const PlayerView* view = CurrentPlayerView;
    const int32_t mode = CameraCommandMode();
    uint32_t mask = 0;
    if (mode == 0) {
        // A selected fort takes precedence over the selected count. Marked for multiple selection
        // it gives 8; otherwise its script decides.
        if (MenuTreeItem* fortRow = s.selectedFort) {
            if (fortRow->multiSelect) {
                mask = 8;
            } else if (const auto* row = dynamic_cast<const FortItem*>(fortRow); row && row->fort) {
                TakeInfoFrom(*fortRow, row->fort->x, row->fort->z);
                mask = ScriptButtonMask(*row->fort);
            }
        } else if (s.selectedCount == 1) {
            if (MenuTreeItem* unitRow = s.selectedUnit) {
                const auto* row = dynamic_cast<const UnitItem*>(unitRow);
                if (unitRow->multiSelect) {
                    mask = 2;
                    const FortUnit* unit = row ? row->unit : nullptr;
                    // ACTIVATE as well for a type that fires on command (by
                    // the rule Space and the button follow; a unit's own
                    // state word never carries the type's flags).
                    if (unit && unit->type && TypeFiresOnCommand(*unit->type)) mask = 6;
                } else if (row && row->fort) {
                    // A unit row that is not marked offers no button, but still shows the position
                    // of the fort it belongs to.
                    TakeInfoFrom(*unitRow, row->fort->x, row->fort->z);
                }
            } else if (s.selectedEntry) {
                mask = 0;
            } else if (MenuTreeItem* objectRow = s.selectedObject) {
                const auto* row = dynamic_cast<const ObjectEntryItem*>(objectRow);
                if (row && row->object) TakeInfoFrom(*objectRow, row->object->position[0], row->object->position[2]);
            } else {
                // One row is counted but none of the known kinds is set, so this is treated like
                // an empty selection: 8 if a fort is followed.
                mask = view && view->followed ? 8 : 0;
            }
        } else if (s.selectedCount > 1) {
            mask = 2;
        } else {
            mask = view && view->followed ? 8 : 0;
        }
    } else if (mode == 3) {
        const Fort* fort = view ? view->followed : nullptr;
        const int32_t units = FortUnitCount(fort);
        // Bit 1 needs a free unit place in the fort and no placement already waiting.
        if (fort && units < kFortUnitCapacity && !SampledViewKeys.placementPending) mask = 1;
    }
    s.commandMask = mask;
}

}  // namespace velmora
