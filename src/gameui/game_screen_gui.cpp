/*
 * Clears the highlight of the tree's current hit, deletes the tree's roots, and defines two shared
 * interface state values.
 */
#include "gameui/game_screen_gui.h"

#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/tree_state.h"
#include "platform/debug/call_trace.h"

namespace velmora {

int32_t GuiMouseCapture = 0;
int32_t FiringArcDisplay = 0;

void ClearSelectionTreeHighlight() {
    if (CurrentTreeHit.item) CurrentTreeHit.item->ClearTreeHighlight(1);
}

void DeleteSelectionTreeRoots() { DeleteMenuTreeRoots(); }

}  // namespace velmora
