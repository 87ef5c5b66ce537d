/*
 * Remembers sequence numbers in 256 hash chains whose nodes live in one growing vector. Nodes are
 * linked by index, because growth may move them. Record looks up or adds a number, and SweepIfDue
 * returns expired nodes to the spare list for reuse.
 */
#include "network/received_sequence_set.h"

#include <algorithm>
#include <iterator>

#include "platform/base/clock.h"
#include "platform/base/trace.h"

namespace velmora {

ReceivedSequenceSet::ReceivedSequenceSet(uint32_t maxEntries)
    : maxEntries_(maxEntries), nextSweep_(NowMs() + kExpiryMs) {
    std::fill(std::begin(buckets_), std::end(buckets_), kNone);
}

uint32_t ReceivedSequenceSet::TakeNode() {
    if (spare_ == kNone) {
        // Growth goes by whole steps of 16, so a cap of 40 stops at 32 nodes.
        if (nodes_.size() + kPoolGrowth > maxEntries_) return kNone;
        const uint32_t first = uint32_t(nodes_.size());
        nodes_.resize(first + kPoolGrowth);
        for (uint32_t i = first + kPoolGrowth; i-- > first;) {
            nodes_[i].next = spare_;
            spare_ = i;
        }
    }
    const uint32_t n = spare_;
    spare_ = nodes_[n].next;
    return n;
}

int ReceivedSequenceSet::Record(uint32_t sequence) {
    const uint32_t now = NowMs();
    // The low eight bits choose the chain: 257 lands in bucket 1.
    uint32_t& head = buckets_[sequence & (kBucketCount - 1)];
    for (uint32_t n = head; n != kNone; n = nodes_[n].next) {
        if (nodes_[n].sequence == sequence) {
            nodes_[n].expiry = now + kExpiryMs;
            return 0;
        }
    }
    const uint32_t n = TakeNode();
    if (n == kNone) {
        Trace("Received sequence %u not recorded: set full.\n", sequence);
        return 1;
    }
    nodes_[n] = Node{sequence, now + kExpiryMs, head};
    head = n;
    ++entries_;
    return 1;
}

bool ReceivedSequenceSet::SweepIfDue() {
    const uint32_t now = NowMs();
    if (int32_t(now - nextSweep_) < 0) return false;
    // An entry that expires just after a sweep waits for the next one, so it can stay for almost
    // 240 s.
    nextSweep_ = now + kExpiryMs;
    for (uint32_t& head : buckets_) {
        // Points at the index leading to the current node, so the head and later nodes are
        // unlinked alike.
        uint32_t* link = &head;
        while (*link != kNone) {
            const uint32_t n = *link;
            if (int32_t(nodes_[n].expiry - now) <= 0) {
                *link = nodes_[n].next;
                nodes_[n].next = spare_;
                spare_ = n;
                --entries_;
            } else {
                link = &nodes_[n].next;
            }
        }
    }
    return true;
}

}  // namespace velmora
