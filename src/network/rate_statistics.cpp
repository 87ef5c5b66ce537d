#include "network/rate_statistics.h"

namespace velmora {

void RateStatistics::Start(uint32_t now) {
    *this = RateStatistics();
    windowStart = windowEnd = now;
}

void RateStatistics::Advance(uint32_t now, uint32_t windowMs) {
    if (int32_t(now - windowEnd) < 0) return;
    closed_[nextClosed_] = Closed{now, windowBytes};
    nextClosed_ = (nextClosed_ + 1) % kClosedWindows;
    uint64_t bytes = 0;
    for (const Closed& c : closed_)
        if (c.bytes && now - c.end < kSpanMs) bytes += c.bytes;
    bytesPerSecond = bytes > UINT32_MAX ? UINT32_MAX : uint32_t(bytes);
    windowMessages = 0;
    windowBytes = 0;
    windowStart = now;
    windowEnd = now + windowMs;
}

}  // namespace velmora
