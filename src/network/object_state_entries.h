// Walks over a record's received entries for the object update code.
#pragma once

#include <vector>

#include "network/object_state_store.h"

namespace velmora {

// The entries of one sub-kind in time order (the list entry and its tree).
void EntriesInTimeOrder(const ObjectStateRecord* record, uint8_t subKind, std::vector<ObjectStateEntry*>* out);
// Whether the record holds an entry of the sub-kind.
bool HasEntryOfSubKind(const ObjectStateRecord* record, uint8_t subKind);
// The record has been consumed now: its entries freed, its last-use tick the
// current tick, its busy flag cleared.
void ConsumeRecord(ObjectStateStore* store, ObjectStateRecord* record);

}  // namespace velmora
