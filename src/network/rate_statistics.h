// The measured send rate: bytes sent in short windows, accumulated over
// about a second, give the bytes per second the pacing compares with the
// link's budget.
#pragma once

#include <cstdint>

namespace velmora {

struct RateStatistics {
    uint32_t windowMessages = 0;
    uint32_t windowBytes = 0;
    uint32_t windowStart = 0;
    uint32_t windowEnd = 0;
    uint64_t accumulatedBytes = 0;
    uint32_t accumulatedMs = 0;
    uint32_t bytesPerSecond = 0;
    // Everything handed to the service since the session opened: the
    // payloads of its sends (datagrams) and their bytes, without the
    // transport's own framing.
    uint64_t totalMessages = 0;
    uint64_t totalBytes = 0;

    void Start(uint32_t now);
    void Count(uint32_t bytes) {
        ++windowMessages;
        windowBytes += bytes;
        ++totalMessages;
        totalBytes += bytes;
    }
    // When now reached the window's end: the window joins the accumulation,
    // the rate is recomputed, and a new window of windowMs starts.
    void Advance(uint32_t now, uint32_t windowMs);
};

}  // namespace velmora
