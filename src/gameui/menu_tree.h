// The in-game selection tree as the fortress and unit code see it: the
// routines that add a fortress's nodes, its units' rows and its rebuild
// orders' entries, and take items out.
#pragma once

#include <cstdint>

#include "gameui/tree/menu_tree_item.h"

namespace velmora {

struct Fort;
struct FortUnit;

// Builds the tree's fortress nodes when the player's fortress is set up.
void AddFortNodesToMenuTree(Fort* fort);
// Adds another fortress's row (nothing before the tree's roots exist).
void AddFortToMenuTree(Fort* fort);
// Adds a unit's row under its category of the fortress row; null for a
// category-0 unit or without a row.
MenuTreeItem* AddUnitToMenuTree(MenuTreeItem* fortEntry, FortUnit* unit);
// Adds the entry of a rebuild order under the fortress's row (null
// without one).
MenuTreeItem* AddMaintainedUnitEntry(Fort* fort, int32_t orderIndex);
// The order index a rebuild order's entry shows (-1 for another item), and
// its update when the order moves in the queue.
int32_t MaintainedUnitEntryIndex(const MenuTreeItem* item);
void SetMaintainedUnitEntryIndex(MenuTreeItem* item, int32_t orderIndex);
// Takes an item out of the tree: it lets go of its object and is deleted
// (null is ignored).
void RemoveFromMenuTree(MenuTreeItem* item);
// Collapses every branch of the forts tree.
void CollapseMenuTree();

// The unit the interface shows as current (null when none).
extern FortUnit* CurrentUnit;

}  // namespace velmora
