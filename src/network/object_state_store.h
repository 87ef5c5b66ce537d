// Per replicated object id, the state updates received for it, kept until
// the object's own update code takes them.
//
// Records (one per id, 512 hash buckets) and entries come from pools that
// grow by blocks of 128 nodes and give nodes back to a free list; blocks
// are freed only with the store. A record holds a list of entries; below
// each list entry hangs a tree of later entries of the same sub-kind,
// ordered by time. Records age by the game clock's tick counter: Purge
// removes those not used for a while.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace velmora {

struct GameClock;

inline constexpr size_t kStateDataMax = 96;

// One received update: the message's fields, then the tree and list links.
struct ObjectStateEntry {
    uint8_t kind = 0;
    uint8_t subKind = 0;
    uint16_t typeWord = 0;
    uint32_t time = 0;
    uint32_t receiveTime = 0;
    uint8_t length = 0;
    uint8_t data[kStateDataMax] = {};
    ObjectStateEntry* left = nullptr;
    ObjectStateEntry* right = nullptr;
    ObjectStateEntry* next = nullptr;
};

struct ObjectStateRecord {
    uint32_t id = 0;
    ObjectStateEntry* first = nullptr;
    uint32_t lastUseTick = 0;  // 0: not yet taken up by the game
    uint32_t created = 0;      // a remote object was made from it
    uint32_t busy = 0;         // must not be consumed now
    ObjectStateEntry* cursor = nullptr;
    uint32_t spare = 0;
    ObjectStateRecord* next = nullptr;  // in its bucket
};

class ObjectStateStore {
public:
    static constexpr uint32_t kBucketCount = 512;
    static constexpr uint32_t kNodesPerBlock = 128;

    explicit ObjectStateStore(const GameClock* gameClock);
    ~ObjectStateStore();
    ObjectStateStore(const ObjectStateStore&) = delete;
    ObjectStateStore& operator=(const ObjectStateStore&) = delete;

    uint32_t Bucket(uint32_t id) const { return mask_ ? (id & mask_) : id % kBucketCount; }
    ObjectStateRecord* Find(uint32_t id) const;
    // The id's record, made on first use (its words cleared).
    ObjectStateRecord* FindOrMake(uint32_t id);
    // A cleared entry from the pool.
    ObjectStateEntry* NewEntry();
    // Gives back the entry and everything hanging left and right of it.
    void FreeTree(ObjectStateEntry* entry);
    // Files an entry (its fields set) under the record: with the created
    // flag one entry per sub-kind, replaced only by a newer one (the old
    // one and its trees freed; an older newcomer is freed instead);
    // otherwise into the time-ordered tree of its sub-kind (smaller left,
    // not smaller right), a new sub-kind at the head of the list.
    void File(ObjectStateRecord* record, ObjectStateEntry* entry);
    // Removes every entry of the record's list (with their trees).
    void ClearEntries(ObjectStateRecord* record);

    // Threshold = tick counter - age (signed), at least 1; records whose
    // last-use tick is not above it are removed (their ids appended to
    // removedIds when given). The number removed.
    int32_t Purge(int32_t age, std::vector<uint32_t>* removedIds = nullptr);
    // 1 when the id had a record (now removed), 0 otherwise.
    int32_t Remove(uint32_t id);

    // Every record, bucket by bucket (for the walks that create and
    // release remote objects); the callback must not remove records.
    template <class F>
    void ForEachRecord(F f) const {
        for (uint32_t b = 0; b < kBucketCount; ++b)
            for (ObjectStateRecord* r = buckets_[b]; r; r = r->next) f(r);
    }

    const GameClock* Clock() const { return clock_; }
    uint32_t RecordCount() const { return recordCount_; }
    uint32_t EntriesInUse() const { return entriesInUse_; }
    size_t RecordBlocks() const { return recordBlocks_.size(); }
    size_t EntryBlocks() const { return entryBlocks_.size(); }
    // Updates that arrived after a newer one of their kind and were dropped.
    uint32_t LateUpdates() const { return lateUpdates_; }

private:
    void ReleaseRecord(ObjectStateRecord* record);
    void GrowRecords();
    void GrowEntries();

    const GameClock* clock_;
    ObjectStateRecord* freeRecords_ = nullptr;
    std::vector<std::unique_ptr<ObjectStateRecord[]>> recordBlocks_;
    ObjectStateEntry* freeEntries_ = nullptr;
    std::vector<std::unique_ptr<ObjectStateEntry[]>> entryBlocks_;
    ObjectStateRecord* buckets_[kBucketCount] = {};
    uint32_t mask_ = kBucketCount - 1;
    uint32_t recordCount_ = 0;
    uint32_t entriesInUse_ = 0;
    uint32_t lateUpdates_ = 0;
};

// The store of the running network game (null without one).
extern ObjectStateStore* TheObjectStateStore;

}  // namespace velmora
