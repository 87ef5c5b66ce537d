/*
 * Forwards calls from the fortress and unit code to the tree classes, and reaches a rebuild
 * order's index through a checked cast, so null or another kind of item reads as -1 and ignores
 * updates.
 */
#include "gameui/menu_tree.h"

#include "fort/fort.h"
#include "gameui/tree/menu_tree_driver.h"
#include "gameui/tree/tree_item_classes.h"
#include "gameui/tree/tree_state.h"

namespace velmora {

FortUnit* CurrentUnit = nullptr;

void AddFortToMenuTree(Fort* fort) { AddFortItemToTree(fort); }

// The fortress's first attachment is the row that the new entry goes under.
MenuTreeItem* AddMaintainedUnitEntry(Fort* fort, int32_t orderIndex) {
    return fort ? AddMaintainedUnitEntry(fort->attachments[0], fort, orderIndex) : nullptr;
}

int32_t MaintainedUnitEntryIndex(const MenuTreeItem* item) {
    const auto* entry = dynamic_cast<const MaintainedUnitItem*>(item);
    return entry ? entry->record : -1;
}

void SetMaintainedUnitEntryIndex(MenuTreeItem* item, int32_t orderIndex) {
    if (auto* entry = dynamic_cast<MaintainedUnitItem*>(item)) entry->record = orderIndex;
}

// Detach has to run while the item still exists, hence before the delete.
void RemoveFromMenuTree(MenuTreeItem* item) {
    if (!item) return;
    item->Detach();
    delete item;
}

void CollapseMenuTree() {
    if (MenuTreeRoots[kFortsRoot]) MenuTreeRoots[kFortsRoot]->CollapseAll();
}


}  // namespace velmora
