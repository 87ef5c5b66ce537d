#include "platform/base/send_window.h"

namespace velmora {

uint32_t LinkByteBudget(uint32_t hundredBaud) {
    if (hundredBaud == 0) return 1000000;
    return uint32_t(uint64_t(hundredBaud) * 100 / 8 * 80 / 100);
}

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

}  // namespace velmora
