// The receiver's record of the sequence numbers it has already seen, so that
// a repeated reliable message is handled once.
//
// A number stays for 120 s after it was last seen; a sweep, at most once per
// period, drops the expired ones. The entries are capped: under a flood of
// new numbers the set stops growing and a number it could not record counts
// as new (the repeat of such a message may then be handled twice, which the
// handlers' own serial checks absorb; memory never runs away).
#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

class ReceivedSequenceSet {
public:
    static constexpr uint32_t kBucketCount = 256;
    static constexpr uint32_t kPoolGrowth = 16;
    static constexpr uint32_t kExpiryMs = 120000;
    static constexpr uint32_t kDefaultMaxEntries = 65536;

    explicit ReceivedSequenceSet(uint32_t maxEntries = kDefaultMaxEntries);

    // Records a number seen now (NowMs): 1 when it is new, 0 when it was
    // already there (its expiry is renewed either way).
    int Record(uint32_t sequence);
    // Drops the expired entries when a sweep is due; whether one ran.
    bool SweepIfDue();

    uint32_t EntryCount() const { return entries_; }
    uint32_t PoolSize() const { return uint32_t(nodes_.size()); }

private:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    struct Node {
        uint32_t sequence = 0;
        uint32_t expiry = 0;
        uint32_t next = kNone;
    };

    uint32_t TakeNode();

    uint32_t buckets_[kBucketCount];
    std::vector<Node> nodes_;
    uint32_t spare_ = kNone;
    uint32_t entries_ = 0;
    uint32_t maxEntries_;
    uint32_t nextSweep_;
};

}  // namespace velmora
