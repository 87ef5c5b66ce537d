// Re-linking after a load. Restoring an object stores its new address at
// its saved id in the table of its kind; a pointer field is filled from a
// saved id at once when that object already exists, else through a fix-up
// queued until the end chunk. Ids at or beyond a table's size (the
// header's count), and 65535, mean none.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "savegame/save_context.h"

namespace velmora {

// A pointer field waiting for the object of its id. The field is any
// object-pointer field, written by copying the pointer's bytes into it.
struct SaveFixup {
    uint16_t id = 0;
    void* field = nullptr;
};

class SaveLinkTable {
public:
    // Tables sized by the header's counts, all null.
    explicit SaveLinkTable(const SaveHeaderRecord& header);

    void* At(SaveKind kind, uint16_t id) const;
    size_t Size(SaveKind kind) const { return tables_[kind].size(); }
    size_t PendingCount(SaveKind kind) const { return pending_[kind].size() + pendingSetters_[kind].size(); }

    // Stores a restored object at its id only when the id lies inside the
    // table and nothing was stored there yet: a record claiming an id that
    // another record holds is refused.
    bool Register(SaveKind kind, uint16_t id, void* object);

    // Fills the pointer field at `field` from id: null for none, the object
    // when known, else a fix-up for the end.
    void Resolve(SaveKind kind, uint16_t id, void* field);
    // The same for a setter: called with the object (or null for none) at
    // once when it is known, else when the fix-ups run.
    void Resolve(SaveKind kind, uint16_t id, std::function<void(void*)> set);
    // Fills every queued field from the tables (null for ids that never
    // appeared), kinds in the order fortresses, moving objects, units,
    // world objects, tree items; the lists are emptied.
    void ResolveFixups();

private:
    std::vector<void*> tables_[kSaveKindCount];
    std::vector<SaveFixup> pending_[kSaveKindCount];
    struct PendingSetter {
        uint16_t id;
        std::function<void(void*)> set;
    };
    std::vector<PendingSetter> pendingSetters_[kSaveKindCount];
};

// The typed resolvers the record routines use.
void ResolveFortRef(SaveLinkTable& links, uint16_t id, Fort** field);
void ResolveObjectRef(SaveLinkTable& links, uint16_t id, MovingObject** field);
void ResolveUnitRef(SaveLinkTable& links, uint16_t id, FortUnit** field);
void ResolveWorldObjectRef(SaveLinkTable& links, uint16_t id, WorldObject** field);
void ResolveTreeItemRef(SaveLinkTable& links, uint16_t id, MenuTreeItem** field);
void ResolveSaveFixups(SaveLinkTable& links);

}  // namespace velmora
