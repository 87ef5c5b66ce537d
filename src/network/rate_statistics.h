// The session's send statistics: the datagrams handed to the service and
// their bytes, in the current window of the statistics and since the
// session opened. Pacing is not measured here: the service holds the
// link to its budget (the link's own count of what it carries, every
// header, repeat and relay included) and answers "busy" beyond it, which
// pauses the session's sends.
#pragma once

#include <cstdint>

namespace velmora {

struct RateStatistics {
    uint32_t windowMessages = 0;
    uint32_t windowBytes = 0;
    uint32_t windowStart = 0;
    uint32_t windowEnd = 0;
    // Everything handed to the service since the session opened: the
    // payloads of its sends (datagrams) and their bytes, without the
    // transport's own framing.
    uint64_t totalMessages = 0;
    uint64_t totalBytes = 0;

    void Start(uint32_t now);
    // A datagram of `bytes` handed to the service.
    void Count(uint32_t bytes) {
        ++windowMessages;
        windowBytes += bytes;
        ++totalMessages;
        totalBytes += bytes;
    }
    // When now reached the window's end: a new window of windowMs starts.
    void Advance(uint32_t now, uint32_t windowMs);
};

}  // namespace velmora
