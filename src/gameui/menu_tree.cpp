#include "gameui/menu_tree.h"

#include "fort/fort.h"

namespace velmora {

namespace {

// The fortress's interface objects are tree items.
class FortTreeItem final : public MenuTreeItem {
public:
    FortTreeItem() : MenuTreeItem(nullptr, nullptr) {}
};

// A rebuild order's item knows the order's place in the queue.
class MaintainedUnitItem final : public MenuTreeItem {
public:
    explicit MaintainedUnitItem(int32_t index) : MenuTreeItem(nullptr, nullptr), orderIndex(index) {}
    int32_t orderIndex;
};
}  // namespace

MenuTree* TheMenuTree = nullptr;
FortUnit* CurrentUnit = nullptr;

void AddFortNodesToMenuTree(Fort* fort) {
    if (!fort) return;
    for (MenuTreeItem*& item : fort->attachments)
        if (!item) item = new FortTreeItem;
    if (TheMenuTree) ++TheMenuTree->fortNodes;
}

MenuTreeItem* AddUnitToMenuTree(MenuTreeItem* fortEntry, FortUnit*) {
    return fortEntry ? new FortTreeItem : nullptr;
}

MenuTreeItem* AddMaintainedUnitEntry(Fort* fort, int32_t orderIndex) {
    return fort ? new MaintainedUnitItem(orderIndex) : nullptr;
}

int32_t MaintainedUnitEntryIndex(const MenuTreeItem* item) {
    const auto* entry = dynamic_cast<const MaintainedUnitItem*>(item);
    return entry ? entry->orderIndex : -1;
}

void SetMaintainedUnitEntryIndex(MenuTreeItem* item, int32_t orderIndex) {
    if (auto* entry = dynamic_cast<MaintainedUnitItem*>(item)) entry->orderIndex = orderIndex;
}

void RemoveFromMenuTree(MenuTreeItem* item) { delete item; }


void AddFortToMenuTree(MenuTree* tree, Fort* fort) {
    if (!fort) return;
    if (!fort->attachments[0]) fort->attachments[0] = new FortTreeItem;
    if (tree) ++tree->fortNodes;
}

}  // namespace velmora
