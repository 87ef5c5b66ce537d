// The measured send rate: the bytes put on the link during the last
// second (those handed to the service and the headers it adds there),
// kept in short windows, which the pacing compares with the link's budget
// before every datagram.
//
// The figure covers at least the last second (a window that ended within it
// counts whole) and takes each datagram in at once, so a sender that stops
// while it exceeds the budget never puts more than the budget and one
// datagram into any second.
#pragma once

#include <cstdint>

namespace velmora {

struct RateStatistics {
    static constexpr uint32_t kSpanMs = 1000;
    // Closed windows kept: each is at least one window long (20 ms), so
    // these cover more than the span.
    static constexpr int32_t kClosedWindows = 64;

    uint32_t windowMessages = 0;
    uint32_t windowBytes = 0;
    uint32_t windowStart = 0;
    uint32_t windowEnd = 0;
    // Bytes sent in the closed windows that ended within the last second,
    // and in the open one: the measured rate in bytes per second.
    uint32_t bytesPerSecond = 0;
    // Everything handed to the service since the session opened: the
    // payloads of its sends (datagrams) and their bytes, without the
    // transport's own framing.
    uint64_t totalMessages = 0;
    uint64_t totalBytes = 0;

    void Start(uint32_t now);
    // A datagram of `bytes` handed to the service, which carries `headers`
    // more on the link: the rate (the pacing's figure) counts both, the
    // totals the payload alone.
    void Count(uint32_t bytes, uint32_t headers = 0) {
        ++windowMessages;
        windowBytes += bytes + headers;
        bytesPerSecond += bytes + headers;
        ++totalMessages;
        totalBytes += bytes;
    }
    // When now reached the window's end: the window closes, the windows that
    // ended more than a second ago leave the rate, and a new window of
    // windowMs starts.
    void Advance(uint32_t now, uint32_t windowMs);

private:
    struct Closed {
        uint32_t end = 0;
        uint32_t bytes = 0;
    };
    Closed closed_[kClosedWindows] = {};
    int32_t nextClosed_ = 0;
};

}  // namespace velmora
