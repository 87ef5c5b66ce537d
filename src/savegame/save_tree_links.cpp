#include "savegame/save_tree_links.h"

#include <algorithm>

#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/tree_item_classes.h"
#include "gameui/tree/tree_state.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"
#include "world/world_model.h"
#include "savegame/world_object_save_record.h"

namespace velmora {

namespace {


// A root is held by its slot in the roots table, which freeing the row
// from its owner would leave behind: an owner may name only a row that
// has a parent.
template <typename Row>
Row* HeldRow(MenuTreeItem* item) {
    if (!item || !item->parent) return nullptr;
    return dynamic_cast<Row*>(item);
}

template <typename Pointer>
void Drop(Pointer& field, int& dropped) {
    if (!field) return;
    field = nullptr;
    ++dropped;
}

void SettleFort(Fort* fort, int& dropped) {
    const FortItem* row = HeldRow<FortItem>(fort->attachments[0]);
    if (!row || row->fort != fort) Drop(fort->attachments[0], dropped);
    for (int slot = 0; slot < 2; ++slot) {
        const FortBuildingListItem* list = HeldRow<FortBuildingListItem>(fort->attachments[1 + slot]);
        if (!list || list->fort != fort || list->slot != slot) Drop(fort->attachments[1 + slot], dropped);
    }
    for (int i = 0; i < kFortBuildOrderCapacity; ++i) {
        MaintainedUnitItem* entry = HeldRow<MaintainedUnitItem>(fort->buildOrders[i].marker);
        if (!entry || entry->fort != fort || entry->record != i || !entry->RecordValid())
            Drop(fort->buildOrders[i].marker, dropped);
    }
    ForEachFortUnit(fort, [&](FortUnit* unit) {
        const UnitItem* unitRow = HeldRow<UnitItem>(unit->treeNode);
        if (!unitRow || unitRow->unit != unit) Drop(unit->treeNode, dropped);
    });
}

// Unit rows let go of a unit that names another row (or none): nothing
// would free them with it. The walk is pre-order without recursion (a
// damaged file may nest thousands deep).
void SettleUnitRows(MenuTreeItem* root, int& dropped) {
    for (MenuTreeItem* item = root; item;) {
        if (auto* row = dynamic_cast<UnitItem*>(item); row && row->unit && row->unit->treeNode != row) {
            row->unit = nullptr;
            ++dropped;
        }
        if (item->firstChild) {
            item = item->firstChild;
            continue;
        }
        while (item && item != root && !item->next) item = item->parent;
        item = item && item != root ? item->next : nullptr;
    }
}

}  // namespace

int SettleTreeLinks() {
    int dropped = 0;
    for (Fort* fort = TheFortList.first; fort; fort = fort->next) SettleFort(fort, dropped);
    int cursor = 0;
    for (WorldObject* o = FirstWorldObject(kSavedWorldObjectKind, &cursor); o;
         o = NextWorldObject(kSavedWorldObjectKind, &cursor, o)) {
        const ObjectEntryItem* entry = HeldRow<ObjectEntryItem>(o->treeEntry);
        if (!entry || entry->object != o) Drop(o->treeEntry, dropped);
    }
    for (MenuTreeItem* root : MenuTreeRoots)
        SettleUnitRows(root, dropped);
    return dropped;
}

}  // namespace velmora
