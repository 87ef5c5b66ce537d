#include "host/net/link_budget.h"

namespace velmora {

void SendWindow::Advance(uint32_t now) {
    // The first count, or a clock set back (the program took up another
    // clock, a scripted run's own): the window starts afresh.
    if (!started_ || int32_t(now - slotStart_) < 0) {
        started_ = true;
        slotStart_ = now;
        for (uint32_t& slot : slots_) slot = 0;
        return;
    }
    uint32_t steps = (now - slotStart_) / kSlotMs;
    if (steps == 0) return;
    if (steps > kSlots) steps = kSlots;
    for (uint32_t i = 0; i < steps; ++i) {
        current_ = (current_ + 1) % kSlots;
        slots_[current_] = 0;
    }
    slotStart_ = now - (now - slotStart_) % kSlotMs;
}

void SendWindow::Add(uint32_t now, uint32_t bytes) {
    Advance(now);
    slots_[current_] += bytes;
}

uint32_t SendWindow::LastSecond(uint32_t now) {
    Advance(now);
    uint64_t sum = 0;
    for (uint32_t s : slots_) sum += s;
    return sum > UINT32_MAX ? UINT32_MAX : uint32_t(sum);
}

LinkBudget::LinkBudget(uint32_t linkBytesPerSecond)
    : budget_(uint32_t(uint64_t(linkBytesPerSecond) * 80 / 100)) {}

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
