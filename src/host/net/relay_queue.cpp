#include "host/net/relay_queue.h"

#include <algorithm>
#include <set>

#include "host/net/relayed_states.h"
#include "platform/base/send_window.h"
#include "platform/base/trace.h"

namespace velmora {

bool RelayQueue::Queue(Relay relay, size_t limit) {
    if (!relay.reliable) {
        bool first = true;  // the lane's relay that goes next
        for (Relay& waiting : relays_) {
            if (waiting.lane != relay.lane) continue;
            if (!waiting.reliable) {
                const auto move = first ? TheRelayedStates().gather : TheRelayedStates().supersede;
                if (move(&waiting.payload, &relay.payload, limit)) waiting.fresh = relay.queued;
            }
            first = false;
            if (relay.payload.empty()) {
                ++superseded_;
                return true;
            }
        }
    }
    const uint32_t link = relay.link;
    const auto forLink = [link](const Relay& r) { return r.link == link; };
    if (size_t(std::count_if(relays_.begin(), relays_.end(), forLink)) >= kRelayLimit) {
        auto oldest = std::find_if(relays_.begin(), relays_.end(),
                                   [link](const Relay& r) { return r.link == link && !r.reliable; });
        if (oldest == relays_.end()) {
            Trace("Link %u holds %zu guaranteed relays: its machine does not keep up and is given up.\n", link,
                  kRelayLimit);
            relays_.erase(std::remove_if(relays_.begin(), relays_.end(), forLink), relays_.end());
            return false;
        }
        relays_.erase(oldest);
        ++expired_;
    }
    relays_.push_back(std::move(relay));
    return true;
}

bool RelayQueue::Holds(uint32_t lane) const {
    return std::any_of(relays_.begin(), relays_.end(), [lane](const Relay& r) { return r.lane == lane; });
}

std::map<uint32_t, uint32_t> RelayQueue::WaitingSince(LinkShare& share,
                                                      const std::function<uint32_t(const Relay&)>& wireSize) const {
    std::map<uint32_t, uint32_t> waiting;
    std::set<uint32_t> seen;
    for (const Relay& r : relays_) {
        // A lane's first relay is the one that goes next.
        if (!seen.insert(r.lane).second) continue;
        if (share.FarEndRoom(r.link, r.lane, wireSize(r), WaitingFor(r.link, share, wireSize)))
            waiting.emplace(r.lane, r.queued);
    }
    return waiting;
}

std::map<uint32_t, uint32_t> RelayQueue::WaitingFor(uint32_t link, LinkShare& share,
                                                    const std::function<uint32_t(const Relay&)>& wireSize) const {
    std::map<uint32_t, uint32_t> waiting;
    std::set<uint32_t> seen;
    for (const Relay& r : relays_) {
        if (r.link != link || !seen.insert(r.lane).second) continue;
        if (!share.FarEndCarries(link, wireSize(r))) waiting.emplace(r.lane, r.queued);
    }
    return waiting;
}

// A relay lives as long as it may have to wait for room on a link used to
// its budget, and a full message's time at the budget besides: the budget
// counts a second (in slots), so on a link just filled in a burst room comes
// back only as that burst leaves the count. With less (twice a full
// message at the budget, some 0.85 s at 28,800 baud), a modem host carrying two
// joiners' bundles and its own message to both, more than its link carries,
// sent its bursts every 1.02 s: the relays that came just after a burst ran
// out of time 10 ms before the room came back, second after second, and
// one joiner heard nothing of the other for nine seconds.
uint32_t RelayQueue::LifetimeMs(uint32_t budget, uint32_t fullMessageWireBytes) {
    const uint64_t carry = budget ? uint64_t(fullMessageWireBytes) * 1000 / budget : 0;
    return SendWindow::kSpanMs + SendWindow::kSlotMs + uint32_t(std::min<uint64_t>(carry, SendWindow::kSpanMs));
}

void RelayQueue::Release(LinkShare& share, uint32_t lifetimeMs,
                         const std::function<bool(uint32_t)>& alive, const std::function<uint32_t(const Relay&)>& wireSize,
                         const std::function<void(const Relay&)>& send) {
    if (relays_.empty()) return;
    const uint32_t now = LinkShare::Now();
    std::set<uint32_t> blocked;
    // The lanes waiting for this machine's link, looked at again once a
    // relay left.
    std::map<uint32_t, uint32_t> waiting;
    bool stale = true;
    for (auto it = relays_.begin(); it != relays_.end();) {
        if (!it->reliable && now - it->fresh > lifetimeMs) {
            ++expired_;
            it = relays_.erase(it);
            stale = true;
            continue;
        }
        if (!alive(it->link)) {
            it = relays_.erase(it);
            stale = true;
            continue;
        }
        if (blocked.count(it->lane)) {
            ++it;
            continue;
        }
        const uint32_t wire = wireSize(*it);
        if (!share.FarEndRoom(it->link, it->lane, wire, WaitingFor(it->link, share, wireSize))) {
            blocked.insert(it->lane);
            ++it;
            continue;
        }
        if (stale) {
            waiting = WaitingSince(share, wireSize);
            stale = false;
        }
        if (!share.Room(it->lane, wire, waiting)) {
            blocked.insert(it->lane);
            ++it;
            continue;
        }
        const Relay relay = std::move(*it);
        it = relays_.erase(it);
        share.Book(relay.lane, relay.link, wire, relay.lane);
        send(relay);
        stale = true;
    }
}

}  // namespace velmora
