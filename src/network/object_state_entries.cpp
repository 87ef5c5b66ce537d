/*
 * Reads the entries filed in a record and empties it after use. The pointers EntriesInTimeOrder
 * hands out still belong to the record, so they must be used before ConsumeRecord frees them.
 */
#include "network/object_state_entries.h"

#include "game/game_clock.h"

namespace velmora {

void EntriesInTimeOrder(const ObjectStateRecord* record, uint8_t subKind, std::vector<ObjectStateEntry*>* out) {
    out->clear();
    if (!record) return;
    ObjectStateEntry* head = record->first;
    while (head && head->subKind != subKind) head = head->next;
    // In-order walk without recursion (trees of many updates are deep).
    std::vector<ObjectStateEntry*> stack;
    ObjectStateEntry* at = head;
    while (at || !stack.empty()) {
        // Earlier entries hang to the left, so the whole left chain is stacked before anything is
        // output: root 20 with children 10 and 30 comes out as 10, 20, 30.
        while (at) {
            stack.push_back(at);
            at = at->left;
        }
        at = stack.back();
        stack.pop_back();
        out->push_back(at);
        at = at->right;
    }
}

bool HasEntryOfSubKind(const ObjectStateRecord* record, uint8_t subKind) {
    for (const ObjectStateEntry* e = record ? record->first : nullptr; e; e = e->next)
        if (e->subKind == subKind) return true;
    return false;
}

void ConsumeRecord(ObjectStateStore* store, ObjectStateRecord* record) {
    if (!store || !record) return;
    store->ClearEntries(record);
    const GameClock* clock = store->Clock();
    record->lastUseTick = clock ? clock->tickCounter : 0;
    record->busy = 0;
}

}  // namespace velmora
