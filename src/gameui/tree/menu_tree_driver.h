// The selection tree's driver: creates the fixed roots and the control
// items at a game's start, adds fortresses and ground objects in their
// sorted groups with separators between groups, keeps the selection block
// and the command-button mask current each frame, and tears it all down.
#pragma once

#include <cstdint>

namespace velmora {

class MenuTreeItem;
struct Fort;
struct WorldObject;

// Set while the fortress builder runs (its own tree and info roots).
extern uint8_t TreeBuilderRunning;

// Roots, controls and views of a new game (builder non-zero inside the
// fortress builder).
void BuildMenuTreeRoots(int32_t builder);
// The same for the game being started (the builder's variant while the
// fortress builder is open).
void BuildMenuTree();
// The two views alone (a restored game's items come from its file).
void CreateMenuTreeViews();
// Deletes every root with its items and both views.
void DestroyMenuTreeRoots();
// The same at a game's end, also clearing what the HUD and the mission
// map keep of the tree.
void DestroyMenuTree();
// Deletes the building-list, builder building-list and forts roots.
void DeleteMenuTreeRoots();

// The forts root's group of a fortress: 1 the followed one, 4 one of the
// player's team, 2 any other.
int32_t FortGroup(const Fort* fort);
// Adds the fortress's item to the forts root at its sorted place and
// regroups the separators; the item (null without a forts root).
MenuTreeItem* AddFortItemToTree(Fort* fort);
// Rebuilds the forts and building-list roots for every fortress and lists
// the ground objects and nav points.
void AddFortNodesToMenuTree(Fort* fort);
// One separator between neighbouring groups of different types.
void RegroupSeparators(MenuTreeItem* root);
// The building list of a fortress, replacing the root's children.
void RebuildFortBuildingList(Fort* fort, int32_t builder);
// A world object's entry (a nav point fills its slot instead; null then).
MenuTreeItem* AddObjectEntryToMenuTree(WorldObject* object);
// Adds a ground object's entry under its group (3, 5 or 6), made when
// missing.
MenuTreeItem* AddGroundEntryToTree(WorldObject* object, int32_t group);

// Once per frame: updates the roots in the order that makes the shown tree
// decide the selection, re-measures and relays out the shown view.
void UpdateMenuTree();
void UpdateCommandButtonMask();

}  // namespace velmora
