// The network game's id -> object map and its id counters: every machine
// knows a replicated object (a jump gate, a structure) by its NetId, the
// owner's player row in the top bits and a serial of that row below.
//
// Least version until sessions can be opened: the map and the counters are
// complete, but no session fills the own row (always 0: this machine is
// the one that runs the world's gates).
#pragma once

#include <cstdint>
#include <deque>

#include "network/net_id_counters.h"

namespace velmora {

class NetGame;

class NetObjectMap {
public:
    static constexpr uint32_t kBucketCount = 512;

    NetObjectMap();
    NetObjectMap(const NetObjectMap&) = delete;
    NetObjectMap& operator=(const NetObjectMap&) = delete;

    // Bucket of an id: id & mask with a mask, else id modulo the bucket count.
    uint32_t Bucket(uint32_t id) const { return mask_ ? (id & mask_) : id % kBucketCount; }
    void SetMask(uint32_t mask) { mask_ = mask & (kBucketCount - 1); }
    // Enters the object at the head of its bucket's chain (cannot fail).
    void Insert(uint32_t id, void* object);
    // The object of the id; null for id 0 or an id not entered.
    void* Lookup(uint32_t id) const;
    // Unlinks the id's first node; whether one was found.
    bool Remove(uint32_t id);
    // The object at the head of a bucket's chain (null when empty).
    void* Head(uint32_t bucket) const;
    // Forgets every entry (the objects of a game that ended); the nodes are
    // kept for the next game's entries.
    void Clear();

private:
    struct Node {
        uint32_t id = 0;
        void* object = nullptr;
        Node* next = nullptr;
    };
    Node* buckets_[kBucketCount] = {};
    Node* free_ = nullptr;
    std::deque<Node> nodes_;  // stable addresses; freed with the map
    uint32_t mask_ = 0;
};

// This machine's player row in the network game (0 without one).
int32_t NetOwnRow(const NetGame* game);
// A new NetId of this machine's row (0 without a game), from the session's
// counters once a session runs.
uint32_t NewNetId(NetGame* game);
// The id NewNetId would give next (0 without a game).
uint32_t NetNextId(NetGame* game);
// The game's object map (null without a game).
NetObjectMap* NetObjects(NetGame* game);

}  // namespace velmora
