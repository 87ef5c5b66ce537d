// The records' view of one save or load: while a save is written, a
// reference becomes the id the save numbered its object with (the save's
// SaveContext); while a load runs, a restored object is registered in the
// load's SaveLinkTable and a reference is filled from it, at once or by
// the fix-ups after the end chunk. The counts a record check holds ids
// against are the header's.
#pragma once

#include "savegame/save_context.h"
#include "savegame/save_link_table.h"
#include "savegame/save_record_limits.h"
#include "savegame/save_ref_resolver.h"

namespace velmora {

SaveKind SaveKindOf(SaveRefKind kind);

class SaveLinkRefs : public SaveRefResolver {
public:
    // Either side may be null: a save has no link table, a load needs no
    // numbering.
    SaveLinkRefs(const SaveContext* context, SaveLinkTable* links) : context_(context), links_(links) {}

    uint16_t IdOf(SaveRefKind kind, const void* object) override;
    bool Register(SaveRefKind kind, uint16_t id, void* object) override;
    void Link(SaveRefKind kind, uint16_t id, std::function<void(void*)> set) override;

private:
    const SaveContext* context_;
    SaveLinkTable* links_;
};

// The header's counts of a scan or load, and the interface's tree views.
SaveRecordLimits SaveLimitsOf(const SaveContext& context);

}  // namespace velmora
