#include "gameui/menu_tree.h"

#include "fort/fort.h"

namespace velmora {

namespace {
// Items made and not deleted: lets tests see that owners delete theirs.
int32_t g_itemsAlive = 0;
// Preview and marker draws asked for.
int32_t g_previewDraws = 0;

// The fortress's interface objects are tree items.
class FortTreeItem final : public MenuTreeItem {};
}  // namespace

MenuTree* TheMenuTree = nullptr;
FortUnit* CurrentUnit = nullptr;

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

MenuTreeItem* AddUnitToMenuTree(MenuTreeItem* fortEntry, FortUnit*) {
    return fortEntry ? new FortTreeItem : nullptr;
}

MenuTreeItem* AddMaintainedUnitEntry(Fort* fort, int32_t) { return fort ? new FortTreeItem : nullptr; }

void RemoveFromMenuTree(MenuTreeItem* item) { delete item; }

void DrawFootprintCells(int32_t, int32_t) { ++g_previewDraws; }
void DrawFortHexOverlay(const Fort*) { ++g_previewDraws; }
void DrawHexOutline(const float*, int32_t) { ++g_previewDraws; }
void DrawWorldMarker(const void*, const float*, int32_t, float) { ++g_previewDraws; }
void PlaceFortUnitLinks(FortUnit*, int32_t, int32_t) { ++g_previewDraws; }
void PlaceLinkMarker(const float*, const float*, int32_t) { ++g_previewDraws; }
int32_t PreviewDrawCount() { return g_previewDraws; }

void AddFortToMenuTree(MenuTree* tree, Fort* fort) {
    if (!fort) return;
    if (!fort->attachments[0]) fort->attachments[0] = new FortTreeItem;
    if (tree) ++tree->fortNodes;
}

}  // namespace velmora
