/*
 * Decides whether a datagram may go by asking two budgets: that of this machine's own link, and
 * the far end's where LimitLink set one. Both know senders by the lane numbers Lane hands out.
 * Room and FarEndRoom are asked before a send and book nothing for the datagram itself, so Book
 * has to follow once it went. Room and TransportRoom call Observe first, so that the transport's
 * own traffic counts.
 */
#include "host/net/link_share.h"

#include "platform/base/clock.h"

namespace velmora {

LinkShare::LinkShare(LinkTransport* transport, uint32_t hundredBaud) : transport_(transport), budget_(hundredBaud) {}

uint32_t LinkShare::Now() { return NowMs(); }

bool LinkShare::Observe(uint32_t now) {
    uint64_t sent = 0;
    const bool counts = transport_->WireBytesSent(&sent);
    if (counts) budget_.ObserveLink(now, sent);
    return counts;
}

uint32_t LinkShare::Lane(uint32_t sender, uint32_t link) {
    // (try_emplace: a lane that exists costs no allocation.)
    auto [it, made] = lanes_.try_emplace(std::make_pair(sender, link), nextLane_);
    if (made) ++nextLane_;
    return it->second;
}

void LinkShare::LimitLink(uint32_t link, uint32_t hundredBaud) {
    // A new limit starts with an empty last second: what was booked against the old one is
    // forgotten.
    farEnds_.erase(link);
    if (hundredBaud) farEnds_.emplace(link, LinkBudget(hundredBaud));
}

bool LinkShare::FarEndRoom(uint32_t link, uint32_t lane, uint32_t wireBytes,
                           const std::map<uint32_t, uint32_t>& waiting) {
    auto it = farEnds_.find(link);
    return it == farEnds_.end() || it->second.Fits(Now(), lane, wireBytes, waiting);
}

bool LinkShare::FarEndCarries(uint32_t link, uint32_t wireBytes) {
    auto it = farEnds_.find(link);
    return it == farEnds_.end() || it->second.Carries(Now(), wireBytes);
}

bool LinkShare::FarEndSlower(uint32_t link) const {
    auto it = farEnds_.find(link);
    return it != farEnds_.end() && it->second.Budget() < budget_.Budget();
}

void LinkShare::DropPlayer(uint32_t player, uint32_t link) {
    if (link) farEnds_.erase(link);
    for (auto it = lanes_.begin(); it != lanes_.end();) {
        // Takes both the lanes the player sends in and those that end on his link; with link 0,
        // only the first kind.
        if (it->first.first == player || (link && it->first.second == link)) {
            budget_.DropLane(it->second);
            localHeld_.erase(it->second);
            for (auto& [far, budget] : farEnds_) budget.DropLane(it->second);
            it = lanes_.erase(it);
        } else {
            ++it;
        }
    }
}

bool LinkShare::Room(uint32_t lane, uint32_t wireBytes, std::map<uint32_t, uint32_t> waiting) {
    const uint32_t now = Now();
    Observe(now);
    for (auto it = localHeld_.begin(); it != localHeld_.end();) {
        // A refusal at 1000 still counts at 1100 and is gone at 1101.
        if (now - it->second.at > kLocalHeldMs) {
            it = localHeld_.erase(it);
            continue;
        }
        waiting[it->first] = it->second.since;
        ++it;
    }
    return budget_.Fits(now, lane, wireBytes, waiting);
}

void LinkShare::HoldLocal(uint32_t lane) {
    const uint32_t now = Now();
    auto it = localHeld_.find(lane);
    // Refused at 1000 and again at 1050, the lane keeps 1000 as its since; after a lapse it starts
    // over.
    if (it == localHeld_.end() || now - it->second.at > kLocalHeldMs) localHeld_[lane] = Held{now, now};
    else it->second.at = now;
}

void LinkShare::Book(uint32_t lane, uint32_t link, uint32_t wireBytes, uint32_t farEndLane) {
    const uint32_t now = Now();
    // Where the transport keeps a count, Observe's result tells Book to leave the total alone, or
    // these bytes would count twice.
    budget_.Book(now, lane, wireBytes, Observe(now));
    auto it = farEnds_.find(link);
    if (it != farEnds_.end()) it->second.Book(now, farEndLane, wireBytes, false);
}

uint32_t LinkShare::TransportRoom(bool* idle) {
    const uint32_t now = Now();
    Observe(now);
    // With a budget of 2880 and a ceiling of 3240, 2000 bytes sent leave 1240, and 2880 leave
    // none.
    const uint32_t last = budget_.LastSecond(now);
    *idle = last == 0;
    // As for this machine's own datagrams: while the second is within the
    // budget, up to the ceiling.
    return last >= budget_.Budget() ? 0 : budget_.Ceiling() - last;
}

}  // namespace velmora
