/*
 * Holds the globals the tree's items share and the routines that reset and recompute the
 * selection. Missing roots are skipped, so these routines can run before the tree is built.
 */
#include "gameui/tree/tree_state.h"

#include "gameui/art/gui_art.h"
#include "gameui/tree/menu_tree_driver.h"

namespace velmora {

int32_t TreeMarkedItem = 0;

MenuTreeItem* MenuTreeRoots[kMenuTreeRootCount] = {};
const ClipRect* const MenuTreeClipTable[kTreeClipCount] = {&FullScreenClip, &TreePanelClip, &SecondTreeClip};
int32_t NewItemClipIndex = 0;
MenuTreeHit CurrentTreeHit;
TreeSelectionState TreeSelection;
uint8_t TreeStatsFlag = 0;

void ResetTreeSelection() { TreeSelection = TreeSelectionState{}; }

void CloseInfoPopups() {
    MenuTreeItem* root = MenuTreeRoots[kInfoButtonRoot];
    if (!root) return;
    for (MenuTreeItem* child = root->firstChild; child; child = child->next) child->Close();
}

// The order matters: the block is emptied before the forts root updates, and the jewels come last
// because JewelItem::Update reads the selection's count, id and mixed settings.
void RefreshTreeSelection(bool withJewels) {
    ResetTreeSelection();
    if (MenuTreeRoots[kFortsRoot]) MenuTreeRoots[kFortsRoot]->Update();
    UpdateCommandButtonMask();
    if (MenuTreeRoots[kInfoButtonRoot]) MenuTreeRoots[kInfoButtonRoot]->Update();
    if (withJewels && MenuTreeRoots[kJewelRoot]) MenuTreeRoots[kJewelRoot]->Update();
}

}  // namespace velmora
