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
    if (id >= tables_[kind].size() || tables_[kind][id]) return false;
    tables_[kind][id] = object;
    return true;
}

void* SaveLinkTable::At(SaveKind kind, uint16_t id) const {
    return id < tables_[kind].size() ? tables_[kind][id] : nullptr;
}

namespace {
void Fill(void* field, void* object) { std::memcpy(field, &object, sizeof object); }
}  // namespace

void SaveLinkTable::Resolve(SaveKind kind, uint16_t id, void* field) {
    if (id >= kNoSaveId || id >= tables_[kind].size()) {
        Fill(field, nullptr);
        return;
    }
    if (void* known = tables_[kind][id]) {
        Fill(field, known);
        return;
    }
    Fill(field, nullptr);
    pending_[kind].push_back(SaveFixup{id, field});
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
    pendingSetters_[kind].push_back(PendingSetter{id, std::move(set)});
}

void SaveLinkTable::ResolveFixups() {
    static constexpr SaveKind kOrder[kSaveKindCount] = {kSaveKindFort, kSaveKindObject, kSaveKindUnit,
                                                        kSaveKindWorldObject, kSaveKindTreeItem};
    for (SaveKind kind : kOrder) {
        for (const SaveFixup& f : pending_[kind]) Fill(f.field, At(kind, f.id));
        pending_[kind].clear();
        for (const PendingSetter& p : pendingSetters_[kind]) p.set(At(kind, p.id));
        pendingSetters_[kind].clear();
    }
}

namespace {
template <typename T>
void ResolveTyped(SaveLinkTable& links, SaveKind kind, uint16_t id, T** field) {
    links.Resolve(kind, id, field);
}
}  // namespace

void ResolveFortRef(SaveLinkTable& l, uint16_t id, Fort** f) { ResolveTyped(l, kSaveKindFort, id, f); }
void ResolveObjectRef(SaveLinkTable& l, uint16_t id, MovingObject** f) { ResolveTyped(l, kSaveKindObject, id, f); }
void ResolveUnitRef(SaveLinkTable& l, uint16_t id, FortUnit** f) { ResolveTyped(l, kSaveKindUnit, id, f); }
void ResolveWorldObjectRef(SaveLinkTable& l, uint16_t id, WorldObject** f) {
    ResolveTyped(l, kSaveKindWorldObject, id, f);
}
void ResolveTreeItemRef(SaveLinkTable& l, uint16_t id, MenuTreeItem** f) {
    ResolveTyped(l, kSaveKindTreeItem, id, f);
}
void ResolveSaveFixups(SaveLinkTable& l) { l.ResolveFixups(); }

}  // namespace velmora
