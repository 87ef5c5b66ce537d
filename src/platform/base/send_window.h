// What a machine put on its link within the last second, as the link
// carries it, and the budget that second may hold: 80 % of the link's
// speed. The session paces its datagrams and the session service its link
// by the same count and the same budget.
#pragma once

#include <cstdint>

namespace velmora {

// Bytes a second a link of `hundredBaud` (hundreds of bits a second) may
// carry: 80 % of its speed; 1,000,000 for a link that gives no speed.
uint32_t LinkByteBudget(uint32_t hundredBaud);

// Bytes booked over the last second, in slots of kSlotMs.
class SendWindow {
public:
    static constexpr uint32_t kSpanMs = 1000;
    static constexpr uint32_t kSlotMs = 20;
    // A whole second back from any moment within the newest slot, and that
    // slot: bytes leave the count only once they are more than a second
    // old (a transport that repeats its datagrams once a second would
    // otherwise find room for the next repeats while the last ones are
    // still within the second).
    static constexpr uint32_t kSlots = kSpanMs / kSlotMs + 1;

    void Add(uint32_t now, uint32_t bytes);
    // The bytes booked within the last second up to now.
    uint32_t LastSecond(uint32_t now);

private:
    void Advance(uint32_t now);

    uint32_t slots_[kSlots] = {};
    uint32_t slotStart_ = 0;  // start of the newest slot
    uint32_t current_ = 0;    // index of the newest slot
    bool started_ = false;
};

}  // namespace velmora
