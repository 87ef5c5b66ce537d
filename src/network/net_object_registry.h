// The registry of a network game's fortress messages: the sender and
// ordered apply of every fortress this machine knows (owner or copy), the
// full-fortress records that arrive before the game starts, and the events
// that arrive before their fortress exists, held in arrival order until it
// registers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "network/fort_event_layout.h"
#include "network/message_index.h"

namespace velmora {

class FortReplicator;
class NetGame;
struct Fort;

// Whether every fortress in play, every unit on it and every moving object
// of it has its NetId (the ready message of the start of a battle waits for
// it); installed by the registry.
bool EveryFortObjectHasItsNetId(NetGame* game);

class NetObjectRegistry {
public:
    static constexpr uint32_t kBucketCount = 32;

    explicit NetObjectRegistry(NetGame* game);
    ~NetObjectRegistry();
    NetObjectRegistry(const NetObjectRegistry&) = delete;
    NetObjectRegistry& operator=(const NetObjectRegistry&) = delete;

    // A fortress event as received: a full-fortress record creates its
    // fortress (kept until the start before it); an event of a known
    // fortress goes through its ordered apply once the game started; any
    // other is held. 1 when applied or held, 0 when refused.
    int ApplyOrHold(MessageIndex index, const uint8_t* data, size_t length);
    // At the game start: creates the kept fortresses in arrival order, then
    // applies every held event of each registered fortress.
    void ReplayPending();
    // At teardown: drops what is kept and held; events are held again.
    void DropPending();
    // Makes the sender of a fortress and applies its held events.
    FortReplicator* Register(Fort* fort, uint32_t netId);
    // The newest sender registered under the id (null when none).
    FortReplicator* Find(uint32_t netId) const;
    // The fortress registered under the id (null when none or reset).
    Fort* FindFort(uint32_t netId) const;

    bool Started() const { return started_; }
    size_t PendingCount() const { return pending_.size(); }
    size_t HeldCount() const { return held_.size(); }

    // Makes the sender of a registering fortress (null: the network's own;
    // tests give one that records what it sends).
    using ReplicatorFactory = std::unique_ptr<FortReplicator> (*)(NetGame* game, Fort* fort, uint32_t netId);
    ReplicatorFactory replicatorFactory = nullptr;

    // The reference of the copy being created from a full-fortress record
    // {id, first unit id, end of the unit id range}; null otherwise.
    const uint32_t* creatingReference = nullptr;

private:
    struct HeldMessage {
        MessageIndex index = 0;
        uint32_t netId = 0;
        std::vector<uint8_t> payload;
    };
    // Creates the copy fortress of a full-fortress record; 1 on success.
    int CreateFort(const uint8_t* record);
    // Applies (in arrival order) and drops every held event of the id.
    void ApplyHeld(FortReplicator* replicator);

    NetGame* game_;
    bool started_ = false;
    std::vector<std::array<uint8_t, kFortAnnounceSize>> pending_;
    std::vector<std::unique_ptr<FortReplicator>> records_;
    FortReplicator* buckets_[kBucketCount] = {};
    std::list<HeldMessage> held_;
};

// The fortress handler's entry: the registry of the game (none: refused).
int RegistryApplyOrHold(NetObjectRegistry* registry, MessageIndex index, const uint8_t* data, size_t length);
void ReplayPendingMessages(NetObjectRegistry* registry);

}  // namespace velmora
