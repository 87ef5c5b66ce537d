/*
 * Files received updates by object id and recycles their nodes through two free lists. File puts
 * an entry under its record; Purge and Remove unlink a record and give it back with its entries.
 * The next pointer serves the free lists, the buckets, the sub-kind lists and the stack in
 * FreeTree in turn, so a node must leave one before it enters another.
 */
#include "network/object_state_store.h"

#include "game/game_clock.h"

namespace velmora {

ObjectStateStore* TheObjectStateStore = nullptr;

ObjectStateStore::ObjectStateStore(const GameClock* gameClock) : clock_(gameClock) {}

ObjectStateStore::~ObjectStateStore() = default;

void ObjectStateStore::GrowRecords() {
    auto block = std::make_unique<ObjectStateRecord[]>(kNodesPerBlock);
    for (uint32_t i = 0; i < kNodesPerBlock; ++i) {
        block[i].next = freeRecords_;
        freeRecords_ = &block[i];
    }
    // Moving the owner leaves the array where it is, so the free-list pointers into it stay valid.
    recordBlocks_.push_back(std::move(block));
}

void ObjectStateStore::GrowEntries() {
    auto block = std::make_unique<ObjectStateEntry[]>(kNodesPerBlock);
    for (uint32_t i = 0; i < kNodesPerBlock; ++i) {
        block[i].next = freeEntries_;
        freeEntries_ = &block[i];
    }
    entryBlocks_.push_back(std::move(block));
}

ObjectStateRecord* ObjectStateStore::Find(uint32_t id) const {
    for (ObjectStateRecord* r = buckets_[Bucket(id)]; r; r = r->next)
        if (r->id == id) return r;
    return nullptr;
}

ObjectStateRecord* ObjectStateStore::FindOrMake(uint32_t id) {
    if (ObjectStateRecord* r = Find(id)) return r;
    if (!freeRecords_) GrowRecords();
    ObjectStateRecord* r = freeRecords_;
    // Read before the node is reset, which wipes next.
    freeRecords_ = r->next;
    ObjectStateRecord*& head = buckets_[Bucket(id)];
    *r = ObjectStateRecord{};
    r->id = id;
    r->next = head;
    head = r;
    ++recordCount_;
    return r;
}

ObjectStateEntry* ObjectStateStore::NewEntry() {
    if (!freeEntries_) GrowEntries();
    ObjectStateEntry* e = freeEntries_;
    freeEntries_ = e->next;
    *e = ObjectStateEntry{};
    ++entriesInUse_;
    return e;
}

void ObjectStateStore::FreeTree(ObjectStateEntry* entry) {
    // Iterative: a long run of updates in time order makes a deep tree.
    ObjectStateEntry* pending = entry;
    // Cuts the link to the other sub-kinds in the record's list, which must not be freed along
    // with this tree.
    if (pending) pending->next = nullptr;
    while (pending) {
        ObjectStateEntry* e = pending;
        pending = e->next;
        if (e->left) {
            // Children are stacked through their own next pointers, so no extra memory is needed
            // however deep the tree is.
            e->left->next = pending;
            pending = e->left;
        }
        if (e->right) {
            e->right->next = pending;
            pending = e->right;
        }
        e->left = e->right = nullptr;
        e->next = freeEntries_;
        freeEntries_ = e;
        --entriesInUse_;
    }
}

void ObjectStateStore::ClearEntries(ObjectStateRecord* record) {
    if (!record) return;
    ObjectStateEntry* e = record->first;
    record->first = nullptr;
    record->cursor = nullptr;
    while (e) {
        // Saved first, since FreeTree reuses next.
        ObjectStateEntry* following = e->next;
        FreeTree(e);
        e = following;
    }
}

void ObjectStateStore::File(ObjectStateRecord* record, ObjectStateEntry* entry) {
    if (!record || !entry) return;
    entry->left = entry->right = entry->next = nullptr;
    ObjectStateEntry** link = &record->first;
    while (*link && (*link)->subKind != entry->subKind) link = &(*link)->next;
    ObjectStateEntry* head = *link;
    if (!head) {
        entry->next = record->first;
        record->first = entry;
        return;
    }
    if (record->created) {
        // The signed difference survives a wrap of the clock: 5 against 0xFFFFFFF0 gives 21, so 5
        // is newer. An equal time counts as late.
        if (int32_t(entry->time - head->time) <= 0) {
            FreeTree(entry);
            ++lateUpdates_;
            return;
        }
        entry->next = head->next;
        *link = entry;
        // The cursor must not point at a node that is about to be freed.
        if (record->cursor == head) record->cursor = nullptr;
        FreeTree(head);
        return;
    }
    ObjectStateEntry* at = head;
    for (;;) {
        // Times 10, 20, 15 put 20 right of 10 and 15 left of 20. Equal times go right and so keep
        // their order of arrival. The reference lets the new entry be written into its parent.
        ObjectStateEntry*& branch = int32_t(entry->time - at->time) < 0 ? at->left : at->right;
        if (!branch) {
            branch = entry;
            return;
        }
        at = branch;
    }
}

// The caller must have unlinked the record from its bucket, because next is overwritten here.
void ObjectStateStore::ReleaseRecord(ObjectStateRecord* record) {
    ClearEntries(record);
    *record = ObjectStateRecord{};
    record->next = freeRecords_;
    freeRecords_ = record;
    --recordCount_;
}

int32_t ObjectStateStore::Purge(int32_t age, std::vector<uint32_t>* removedIds) {
    const int64_t tick = clock_ ? int64_t(clock_->tickCounter) : 0;
    // At tick 500 with age 100 a record last used at 400 goes and one used at 401 stays. At tick
    // 50 the result is -50, raised to 1, so records never used (0) go at any purge. Signed 64-bit
    // values keep the subtraction from wrapping.
    int64_t threshold = tick - int64_t(age);
    if (threshold < 1) threshold = 1;
    int32_t removed = 0;
    for (uint32_t b = 0; b < kBucketCount; ++b) {
        ObjectStateRecord** link = &buckets_[b];
        while (*link) {
            ObjectStateRecord* r = *link;
            if (int64_t(r->lastUseTick) <= threshold) {
                *link = r->next;
                if (removedIds) removedIds->push_back(r->id);
                ReleaseRecord(r);
                ++removed;
            } else {
                link = &r->next;
            }
        }
    }
    return removed;
}

int32_t ObjectStateStore::Remove(uint32_t id) {
    for (ObjectStateRecord** link = &buckets_[Bucket(id)]; *link; link = &(*link)->next) {
        ObjectStateRecord* r = *link;
        if (r->id != id) continue;
        *link = r->next;
        ReleaseRecord(r);
        return 1;
    }
    return 0;
}

}  // namespace velmora
