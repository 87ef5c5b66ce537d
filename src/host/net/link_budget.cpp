#include "host/net/link_budget.h"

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

bool LinkBudget::Fits(uint32_t now, uint32_t lane, uint32_t bytes, const std::set<uint32_t>& waiting) {
    const uint32_t sent = all_.LastSecond(now);
    if (sent > 0 && uint64_t(sent) + bytes > budget_) return false;
    std::set<uint32_t> sharers = waiting;
    sharers.insert(lane);
    for (auto& [id, window] : lanes_)
        if (window.LastSecond(now) > 0) sharers.insert(id);
    if (sharers.size() <= 1) return true;
    return lanes_[lane].LastSecond(now) < budget_ / uint32_t(sharers.size());
}

}  // namespace velmora
