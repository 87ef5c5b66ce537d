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
    auto [it, made] = lanes_.emplace(std::make_pair(sender, link), nextLane_);
    if (made) ++nextLane_;
    return it->second;
}

void LinkShare::LimitLink(uint32_t link, uint32_t hundredBaud) {
    farEnds_.erase(link);
    farHeld_.erase(link);
    if (hundredBaud) farEnds_.emplace(link, LinkBudget(hundredBaud));
}

bool LinkShare::FarEndRoom(uint32_t link, uint32_t lane, uint32_t wireBytes, std::map<uint32_t, uint32_t> waiting) {
    auto it = farEnds_.find(link);
    if (it == farEnds_.end()) return true;
    const uint32_t now = Now();
    AddHeld(&farHeld_[link], now, &waiting);
    return it->second.Fits(now, lane, wireBytes, waiting);
}

void LinkShare::DropPlayer(uint32_t player, uint32_t link) {
    if (link) {
        farEnds_.erase(link);
        farHeld_.erase(link);
    }
    for (auto it = lanes_.begin(); it != lanes_.end();) {
        if (it->first.first == player || (link && it->first.second == link)) {
            budget_.DropLane(it->second);
            localHeld_.erase(it->second);
            for (auto& [far, held] : farHeld_) held.erase(it->second);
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
    AddHeld(&localHeld_, now, &waiting);
    return budget_.Fits(now, lane, wireBytes, waiting);
}

void LinkShare::AddHeld(std::map<uint32_t, Held>* held, uint32_t now, std::map<uint32_t, uint32_t>* waiting) {
    for (auto it = held->begin(); it != held->end();) {
        if (now - it->second.at > kLocalHeldMs) {
            it = held->erase(it);
            continue;
        }
        (*waiting)[it->first] = it->second.since;
        ++it;
    }
}

void LinkShare::Hold(std::map<uint32_t, Held>* held, uint32_t lane) {
    const uint32_t now = Now();
    auto it = held->find(lane);
    if (it == held->end() || now - it->second.at > kLocalHeldMs) (*held)[lane] = Held{now, now};
    else it->second.at = now;
}

void LinkShare::Book(uint32_t lane, uint32_t link, uint32_t wireBytes, uint32_t farEndLane) {
    const uint32_t now = Now();
    budget_.Book(now, lane, wireBytes, Observe(now));
    auto it = farEnds_.find(link);
    if (it != farEnds_.end()) it->second.Book(now, farEndLane, wireBytes, false);
}

uint32_t LinkShare::TransportRoom(bool* idle) {
    const uint32_t now = Now();
    Observe(now);
    const uint32_t last = budget_.LastSecond(now);
    *idle = last == 0;
    // As for this machine's own datagrams: while the second is within the
    // budget, up to the ceiling.
    return last >= budget_.Budget() ? 0 : budget_.Ceiling() - last;
}

}  // namespace velmora
