#include "gameui/menu_tree.h"

#include "fort/fort.h"

namespace velmora {

namespace {
// Items made and not deleted: lets tests see that owners delete theirs.
int32_t g_itemsAlive = 0;

// The fortress's interface objects are tree items.
class FortTreeItem final : public MenuTreeItem {};
}  // namespace

MenuTree* TheMenuTree = nullptr;

MenuTreeItem::MenuTreeItem() { ++g_itemsAlive; }

MenuTreeItem::~MenuTreeItem() { --g_itemsAlive; }

void MenuTreeItem::SetAlert(int type, int priority, uint8_t colour1, uint8_t colour2, int) {
    if (priority < alertPriority) return;
    alertType = type;
    alertPriority = priority;
    alertColours[0] = colour1;
    alertColours[1] = colour2;
}

int32_t MenuTreeItemsAlive() { return g_itemsAlive; }

void AddFortNodesToMenuTree(Fort* fort) {
    if (!fort) return;
    for (MenuTreeItem*& item : fort->attachments)
        if (!item) item = new FortTreeItem;
    if (TheMenuTree) ++TheMenuTree->fortNodes;
}

void AddFortToMenuTree(MenuTree* tree, Fort* fort) {
    if (!fort) return;
    if (!fort->attachments[0]) fort->attachments[0] = new FortTreeItem;
    if (tree) ++tree->fortNodes;
}

}  // namespace velmora
