// What arrived for this machine's player and waits for its Receive: the
// other players' messages and the service's system messages (a player
// created or gone, the session lost), in arrival order. The player's event
// is set at each arrival. Bounded: a player that stops taking its messages
// does not make the service grow without end; beyond the bound a message
// is dropped with a trace line.
//
// Guarded by the owner's lock.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "host/net/direct_play.h"

namespace velmora {

class Event;

class ServiceInbox {
public:
    static constexpr size_t kLimit = 4096;

    struct Message {
        DPID from = 0;
        DPID to = 0;
        std::vector<uint8_t> data;
    };

    // The event set when a message arrives (null: none).
    void SetEvent(Event* event) { event_ = event; }
    void Deliver(DPID from, DPID to, std::vector<uint8_t> data);
    // The oldest message, or null.
    const Message* Front() const { return messages_.empty() ? nullptr : &messages_.front(); }
    void Pop() { messages_.pop_front(); }
    void Clear() { messages_.clear(); }

private:
    std::deque<Message> messages_;
    Event* event_ = nullptr;
};

}  // namespace velmora
