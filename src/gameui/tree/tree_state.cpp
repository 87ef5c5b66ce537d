#include "gameui/tree/tree_state.h"

#include <initializer_list>

#include "gameui/art/gui_art.h"

namespace velmora {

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

void RefreshTreeAfterValuePass() {
    ResetTreeSelection();
    for (int index : {int(kFortsRoot), int(kInfoButtonRoot), int(kJewelRoot)})
        if (MenuTreeRoots[index]) MenuTreeRoots[index]->Update();
}

}  // namespace velmora
