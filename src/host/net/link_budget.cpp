#include "host/net/link_budget.h"

#include <algorithm>
#include <set>

namespace velmora {

namespace {

// Half way from the budget to the link's speed (a link that gives no
// speed: the budget).
uint32_t CeilingOf(uint32_t hundredBaud) {
    const uint32_t budget = LinkByteBudget(hundredBaud);
    return hundredBaud ? budget + uint32_t((uint64_t(hundredBaud) * 100 / 8 - budget) / 2) : budget;
}

}  // namespace

LinkBudget::LinkBudget(uint32_t hundredBaud)
    : ownBudget_(LinkByteBudget(hundredBaud)),
      ownCeiling_(CeilingOf(hundredBaud)),
      budget_(ownBudget_),
      ceiling_(ownCeiling_) {}

void LinkBudget::LimitToFarEnd(uint32_t farHundredBaud, uint32_t sharers) {
    budget_ = ownBudget_;
    ceiling_ = ownCeiling_;
    if (!farHundredBaud) return;
    if (!sharers) sharers = 1;
    budget_ = std::min(budget_, LinkByteBudget(farHundredBaud) / sharers);
    ceiling_ = std::min(ceiling_, CeilingOf(farHundredBaud) / sharers);
}

void LinkBudget::ObserveLink(uint32_t now, uint64_t sentSoFar) {
    if (observed_ && sentSoFar > lastSeen_) all_.Add(now, uint32_t(sentSoFar - lastSeen_));
    observed_ = true;
    lastSeen_ = sentSoFar;
}

void LinkBudget::Book(uint32_t now, uint32_t lane, uint32_t bytes, bool linkCounts) {
    lanes_[lane].Add(now, bytes);
    lastServed_[lane] = now;
    if (!linkCounts) all_.Add(now, bytes);
}

bool LinkBudget::Carries(uint32_t now, uint32_t bytes) {
    // A datagram goes while the last second is within the budget, as the
    // session paces itself, as long as the second stays within the
    // ceiling with it. Had it to end within the budget, a link whose
    // datagrams are all full bundles (a thousand bytes on the link, the
    // bundles of a session that keeps its states for a second) carried
    // two of them a second at 28,800 baud, two thirds of its budget.
    const uint32_t sent = all_.LastSecond(now);
    return sent == 0 || (sent < budget_ && uint64_t(sent) + bytes <= ceiling_);
}

bool LinkBudget::Fits(uint32_t now, uint32_t lane, uint32_t bytes, const std::map<uint32_t, uint32_t>& waiting) {
    if (!Carries(now, bytes)) return false;
    // The shares and the turns hold while another lane waits for room: a
    // lane alone with something to send takes what the others leave (a
    // host whose joiners ping each other through it, a few bytes a second,
    // was held to a third of its link for its own messages).
    if (std::none_of(waiting.begin(), waiting.end(), [lane](const auto& w) { return w.first != lane; })) return true;
    const uint32_t sent = all_.LastSecond(now);
    std::set<uint32_t> sharers;
    for (const auto& [id, since] : waiting) sharers.insert(id);
    sharers.insert(lane);
    uint64_t lanesSent = 0;
    for (auto& [id, window] : lanes_) {
        const uint32_t last = window.LastSecond(now);
        lanesSent += last;
        if (last > 0) sharers.insert(id);
    }
    // The shares are of what the transport's own bytes (acknowledgements,
    // pings, repeats) leave: shares of the whole budget add up to more
    // than the link has room for, and whichever lane asked first when room
    // came took it, so a relay lane under its share could wait past its
    // relays' lifetime time after time and carry nothing for many seconds.
    const uint32_t own = sent > lanesSent ? uint32_t(sent - lanesSent) : 0;
    const uint32_t room = budget_ > own ? budget_ - own : 0;
    const uint32_t mine = lanes_[lane].LastSecond(now);
    const uint64_t myWeight = Weight(lane);
    uint64_t weights = 0;
    for (uint32_t id : sharers) weights += Weight(id);
    if (uint64_t(mine) * weights >= uint64_t(room) * myWeight) return false;
    // A waiting lane that sent less within the last second goes first, and
    // of two that sent as much the one served longest ago: small sends
    // would otherwise take every bit of room as it came free, and a large
    // datagram waiting for room enough would never go. Without the second
    // rule two lanes whose last datagram had just left the window, having
    // sent nothing since, each took the room in turn as it came free, and
    // a host's message to all players (a copy for each of them at once)
    // waited for twenty seconds.
    auto it = waiting.find(lane);
    const uint32_t mySince = it != waiting.end() ? it->second : now;
    for (const auto& [other, since] : waiting) {
        if (other == lane) continue;
        // What each sent for each machine it serves.
        const uint64_t theirs = uint64_t(lanes_[other].LastSecond(now)) * myWeight;
        const uint64_t ours = uint64_t(mine) * Weight(other);
        if (theirs < ours) return false;
        if (theirs == ours && GoesBefore(other, since, lane, mySince)) return false;
    }
    return true;
}

uint32_t LinkBudget::Weight(uint32_t lane) const {
    auto it = weights_.find(lane);
    return it == weights_.end() ? 1 : it->second;
}

// Of two lanes that sent as much within the last second, the one served
// longest ago (one never served before any other), then the one that has
// waited longer. By waiting alone, a modem host's own message to all
// players (two full copies at once, room for nothing else beside them)
// always began to wait before the relays that came after it, so it went
// first each time its last copies left the window; of the two joiners'
// relay lanes the one whose bundles arrived just then took the rest of
// the room every second, and the other's ran out of time for twenty
// seconds (its player saw the other joiner's fortress stand still).
bool LinkBudget::GoesBefore(uint32_t a, uint32_t aSince, uint32_t b, uint32_t bSince) const {
    const auto aServed = lastServed_.find(a), bServed = lastServed_.find(b);
    const bool aEver = aServed != lastServed_.end(), bEver = bServed != lastServed_.end();
    if (aEver != bEver) return !aEver;
    if (aEver && aServed->second != bServed->second) return int32_t(bServed->second - aServed->second) > 0;
    return int32_t(bSince - aSince) > 0;
}

}  // namespace velmora
