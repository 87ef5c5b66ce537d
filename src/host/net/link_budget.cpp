#include "host/net/link_budget.h"

#include <set>

namespace velmora {

LinkBudget::LinkBudget(uint32_t hundredBaud) : budget_(LinkByteBudget(hundredBaud)) {}

void LinkBudget::ObserveLink(uint32_t now, uint64_t sentSoFar) {
    if (observed_ && sentSoFar > lastSeen_) all_.Add(now, uint32_t(sentSoFar - lastSeen_));
    observed_ = true;
    lastSeen_ = sentSoFar;
}

void LinkBudget::Book(uint32_t now, uint32_t lane, uint32_t bytes, bool linkCounts) {
    lanes_[lane].Add(now, bytes);
    if (!linkCounts) all_.Add(now, bytes);
}

bool LinkBudget::Fits(uint32_t now, uint32_t lane, uint32_t bytes, const std::map<uint32_t, uint32_t>& waiting) {
    const uint32_t sent = all_.LastSecond(now);
    if (sent > 0 && uint64_t(sent) + bytes > budget_) return false;
    std::set<uint32_t> sharers;
    for (const auto& [id, since] : waiting) sharers.insert(id);
    sharers.insert(lane);
    uint64_t lanesSent = 0;
    for (auto& [id, window] : lanes_) {
        const uint32_t last = window.LastSecond(now);
        lanesSent += last;
        if (last > 0) sharers.insert(id);
    }
    if (sharers.size() <= 1) return true;
    // The shares are of what the transport's own bytes (acknowledgements,
    // pings, repeats) leave: shares of the whole budget add up to more
    // than the link has room for, and whichever lane asked first when room
    // came took it, so a relay lane under its share could wait past its
    // relays' lifetime time after time and carry nothing for many seconds.
    const uint32_t own = sent > lanesSent ? uint32_t(sent - lanesSent) : 0;
    const uint32_t room = budget_ > own ? budget_ - own : 0;
    const uint32_t mine = lanes_[lane].LastSecond(now);
    if (mine >= room / uint32_t(sharers.size())) return false;
    // A waiting lane that sent less within the last second goes first, and
    // of two that sent as much the one that has waited longer: small sends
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
        const uint32_t theirs = lanes_[other].LastSecond(now);
        if (theirs < mine) return false;
        if (theirs == mine && int32_t(mySince - since) > 0) return false;
    }
    return true;
}

}  // namespace velmora
