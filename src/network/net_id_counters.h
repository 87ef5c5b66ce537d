// The per-row counters that number a machine's replicated objects and its
// reliable messages: row r counts from (r << 28) + 1, so the top four bits
// of every number name the row that issued it and rows never collide.
#pragma once

#include <cstdint>

namespace velmora {

inline constexpr int32_t kNetRowCount = 4;
inline constexpr uint32_t kNetIdRowShift = 28;

class NetIdCounters {
public:
    NetIdCounters() { Reset(); }
    void Reset() {
        for (int32_t row = 0; row < kNetRowCount; ++row) next_[row] = (uint32_t(row) << kNetIdRowShift) + 1;
    }
    // The row's next number (0 for a row outside the table).
    uint32_t Next(int32_t row) { return InRange(row) ? next_[row]++ : 0; }
    uint32_t Peek(int32_t row) const { return InRange(row) ? next_[row] : 0; }
    static int32_t RowOf(uint32_t number) { return int32_t(number >> kNetIdRowShift); }

private:
    static bool InRange(int32_t row) { return row >= 0 && row < kNetRowCount; }
    uint32_t next_[kNetRowCount];
};

}  // namespace velmora
