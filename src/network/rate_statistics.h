// The measured send rate: the bytes the session put on the link during
// the last second (those handed to the service and the headers it adds
// there), the same count and the same window (SendWindow) the service
// paces its link by; the pacing compares it with the link's budget before
// every datagram.
//
// The figure takes each datagram in at once and lets it go only once it
// is more than a second old, so a sender that stops while it exceeds the
// budget never puts more than the budget and one datagram into any
// second.
#pragma once

#include <cstdint>

#include "platform/base/send_window.h"

namespace velmora {

struct RateStatistics {
    // The datagrams and their bytes (headers included) of the current
    // window, the pump's step.
    uint32_t windowMessages = 0;
    uint32_t windowBytes = 0;
    uint32_t windowStart = 0;
    uint32_t windowEnd = 0;
    // Bytes put on the link within the last second: the measured rate in
    // bytes per second.
    uint32_t bytesPerSecond = 0;
    // Everything handed to the service since the session opened: the
    // payloads of its sends (datagrams) and their bytes, without the
    // transport's own framing.
    uint64_t totalMessages = 0;
    uint64_t totalBytes = 0;

    void Start(uint32_t now);
    // A datagram of `bytes` handed to the service at `now`, which carries
    // `headers` more on the link: the rate (the pacing's figure) counts
    // both, the totals the payload alone.
    void Count(uint32_t now, uint32_t bytes, uint32_t headers = 0);
    // When now reached the window's end: the window closes, the bytes more
    // than a second old leave the rate, and a new window of windowMs starts.
    void Advance(uint32_t now, uint32_t windowMs);

private:
    SendWindow lastSecond_;
};

}  // namespace velmora
