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

// A reference waiting for the object of its id: the routine that fills it.
struct SaveFixup {
    uint16_t id = 0;
    std::function<void(void*)> set;
};

class SaveLinkTable {
public:
    // Tables sized by the header's counts, all null.
    explicit SaveLinkTable(const SaveHeaderRecord& header);

    void* At(SaveKind kind, uint16_t id) const;
    size_t Size(SaveKind kind) const { return tables_[kind].size(); }
    size_t PendingCount(SaveKind kind) const { return pending_[kind].size(); }

    // Stores a restored object at its id only when the id lies inside the
    // table and nothing was stored there yet: a record claiming an id that
    // another record holds is refused.
    bool Register(SaveKind kind, uint16_t id, void* object);

    // Hands the object of id to `set`: null for none (and at first for an
    // object not restored yet), the object when known, else once more when
    // the fix-ups run.
    void Resolve(SaveKind kind, uint16_t id, std::function<void(void*)> set);
    // Fills every queued reference from the tables (null for ids that never
    // appeared), kinds in the order fortresses, moving objects, units,
    // world objects, tree items; the lists are emptied.
    void ResolveFixups();

private:
    std::vector<void*> tables_[kSaveKindCount];
    std::vector<SaveFixup> pending_[kSaveKindCount];
};

void ResolveSaveFixups(SaveLinkTable& links);

}  // namespace velmora
