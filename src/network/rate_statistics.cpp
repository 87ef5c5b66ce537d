/*
 * Keeps the send figures: Count books each datagram, and Advance starts a new window once the old
 * one ends.
 */
#include "network/rate_statistics.h"

namespace velmora {

void RateStatistics::Start(uint32_t now) {
    *this = RateStatistics();
    windowStart = windowEnd = now;
}

void RateStatistics::Count(uint32_t now, uint32_t bytes, uint32_t headers) {
    ++windowMessages;
    windowBytes += bytes + headers;
    lastSecond_.Add(now, bytes + headers);
    bytesPerSecond = lastSecond_.LastSecond(now);
    ++totalMessages;
    totalBytes += bytes;
}

void RateStatistics::Advance(uint32_t now, uint32_t windowMs) {
    // The signed difference survives the clock's wrap: now 5 against an end of 0xFFFFFFFB gives
    // 10, so the window closes.
    if (int32_t(now - windowEnd) < 0) return;
    bytesPerSecond = lastSecond_.LastSecond(now);
    windowMessages = 0;
    windowBytes = 0;
    windowStart = now;
    windowEnd = now + windowMs;
}

}  // namespace velmora
