#include "network/rate_statistics.h"

namespace velmora {

void RateStatistics::Start(uint32_t now) {
    *this = RateStatistics();
    windowStart = windowEnd = now;
}

void RateStatistics::Advance(uint32_t now, uint32_t windowMs) {
    if (int32_t(now - windowEnd) < 0) return;
    windowMessages = 0;
    windowBytes = 0;
    windowStart = now;
    windowEnd = now + windowMs;
}

}  // namespace velmora
