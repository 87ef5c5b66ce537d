// The selection tree's shared state: the fixed roots, the clip table and
// the clip index new items copy, the global hit record (its item is the
// item under the cursor) and the per-frame selection block. Globals: the
// items, the views, the HUD and the view input all read them.
#pragma once

#include <cstdint>

#include "gameui/draw2d/clip_rect.h"
#include "gameui/tree/menu_tree_item.h"

namespace velmora {

enum MenuTreeRootIndex : int {
    kFortsRoot = 0,
    kBuildingListRoot,
    kBuilderBuildingListRoot,
    kBuilderInfoRoot,
    kJewelRoot,
    kCommandButtonRoot,
    kLowerCommandRoot,
    kInfoButtonRoot,
    kMenuTreeRootCount,
};

// The roots (null until the tree is built). Roots are plain items that are
// never drawn; the items under them form the visible tree.
extern MenuTreeItem* MenuTreeRoots[kMenuTreeRootCount];

// 0 full screen, 1 tree panel, 2 fortress-builder tree panel (the
// rectangles the art loading derives from the layout).
inline constexpr int kTreeClipCount = 3;
extern const ClipRect* const MenuTreeClipTable[kTreeClipCount];
// Set by every creating routine before it creates items (0 controls, 1 the
// normal tree, 2 the builder tree); each new item copies it.
extern int32_t NewItemClipIndex;

// The global hit record; its item is the current tree item.
extern MenuTreeHit CurrentTreeHit;

struct TreeSelectionState {
    int32_t selectionId = -1;
    int32_t mixedSettings = 0;
    int32_t selectedCount = 0;
    uint32_t commandMask = 0;
    MenuTreeItem* selectedUnit = nullptr;
    MenuTreeItem* selectedFort = nullptr;
    MenuTreeItem* selectedEntry = nullptr;
    MenuTreeItem* selectedObject = nullptr;
    int32_t infoSprite = 0;
    float infoValueA = 0.0f;
    float infoValueB = 0.0f;
    uint8_t moodByte = 0;
};
extern TreeSelectionState TreeSelection;
// The tree's marked item, an interface value that saved games keep (its
// low 16 bits).
extern int32_t TreeMarkedItem;
// Set by the info pop-up, cleared by Select and ClearHighlight.
extern uint8_t TreeStatsFlag;

// Selection id -1, everything else 0.
void ResetTreeSelection();
// Calls Close on every child of the info-button root.
void CloseInfoPopups();
// The selection recomputed after a click (the one routine for every
// click that changes it): reset, the forts root updated, the command mask,
// the info buttons, and the jewels on request.
void RefreshTreeSelection(bool withJewels);

}  // namespace velmora
