// The in-game selection tree as the fortress code sees it: its items (the
// tree's item base) and the routines that add the fortress's nodes. The
// fortress, unit and rebuild-order nodes are plain items until their own
// classes exist.
#pragma once

#include <cstdint>

#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/menu_tree_view.h"

namespace velmora {

struct Fort;
struct FortUnit;


// The tree of the running game; null without one.
extern MenuTree* TheMenuTree;

// Builds the player fortress's nodes at its initialisation; the fortress
// keeps them as its attachments.
void AddFortNodesToMenuTree(Fort* fort);
// Adds a fortress node, kept as the fortress's first attachment.
void AddFortToMenuTree(MenuTree* tree, Fort* fort);
// Adds a unit under its fortress's unit category (the fortress's tree
// entry); the item, or null when the fortress has no entry.
MenuTreeItem* AddUnitToMenuTree(MenuTreeItem* fortEntry, FortUnit* unit);
// Adds the item of a rebuild order.
MenuTreeItem* AddMaintainedUnitEntry(Fort* fort, int32_t orderIndex);
// The order index a rebuild order's item shows (-1 for another item), and
// its update when the order moves in the queue.
int32_t MaintainedUnitEntryIndex(const MenuTreeItem* item);
void SetMaintainedUnitEntryIndex(MenuTreeItem* item, int32_t orderIndex);
// Takes an item out of the tree and deletes it (null is ignored).
void RemoveFromMenuTree(MenuTreeItem* item);

// The unit the interface shows as current (null when none).
extern FortUnit* CurrentUnit;

}  // namespace velmora
