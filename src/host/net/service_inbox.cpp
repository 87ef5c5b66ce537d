/*
 * Queues arriving messages up to a fixed bound and signals the player's event.
 */
#include "host/net/service_inbox.h"

#include "platform/base/event.h"
#include "platform/base/trace.h"

namespace velmora {

void ServiceInbox::Deliver(DPID from, DPID to, std::vector<uint8_t> data) {
    // A full queue keeps its older messages.
    if (messages_.size() >= kLimit) {
        Trace("Receive queue full: message from %u dropped.\n", from);
        return;
    }
    messages_.push_back(Message{from, to, std::move(data)});
    if (event_) event_->Set();
}

}  // namespace velmora
