/*
 * Keeps a pointer table and a fix-up queue per kind: Register fills the tables while records are
 * restored, Resolve answers from them or queues the setter, and ResolveFixups has to run after the
 * last Register, since it takes whatever the tables hold then.
 */
#include "savegame/save_link_table.h"

namespace velmora {

SaveLinkTable::SaveLinkTable(const SaveHeaderRecord& h) {
    tables_[kSaveKindFort].assign(h.fortCount, nullptr);
    tables_[kSaveKindObject].assign(h.objectCount, nullptr);
    tables_[kSaveKindUnit].assign(h.unitCount, nullptr);
    tables_[kSaveKindWorldObject].assign(h.worldObjectCount, nullptr);
    tables_[kSaveKindTreeItem].assign(h.treeItemCount, nullptr);
}

bool SaveLinkTable::Register(SaveKind kind, uint16_t id, void* object) {
    // With a count of 3, ids 0 to 2 fit. A null object would return true yet leave the id free.
    if (id >= tables_[kind].size() || tables_[kind][id]) return false;
    tables_[kind][id] = object;
    return true;
}

void* SaveLinkTable::At(SaveKind kind, uint16_t id) const {
    return id < tables_[kind].size() ? tables_[kind][id] : nullptr;
}

void SaveLinkTable::Resolve(SaveKind kind, uint16_t id, std::function<void(void*)> set) {
    if (id >= kNoSaveId || id >= tables_[kind].size()) {
        set(nullptr);
        return;
    }
    if (void* known = tables_[kind][id]) {
        set(known);
        return;
    }
    set(nullptr);
    // The setter runs again in ResolveFixups, so any field address it captured must stay valid
    // until then.
    pending_[kind].push_back(SaveFixup{id, std::move(set)});
}

void SaveLinkTable::ResolveFixups() {
    static constexpr SaveKind kOrder[kSaveKindCount] = {kSaveKindFort, kSaveKindObject, kSaveKindUnit,
                                                        kSaveKindWorldObject, kSaveKindTreeItem};
    for (SaveKind kind : kOrder) {
        for (const SaveFixup& f : pending_[kind]) f.set(At(kind, f.id));
        pending_[kind].clear();
    }
}

void ResolveSaveFixups(SaveLinkTable& l) { l.ResolveFixups(); }

}  // namespace velmora
