// The performance values of a unit that move from a healthy towards a
// damaged value below half of its hit points.
//
// Least version until unit damage is built: Add sets each value (and its
// inverse) to the healthy value and records the entry; Apply changes
// nothing.
#pragma once

#include <cstdint>

namespace velmora {

inline constexpr int kRampMaxEntries = 19;

struct UnitValueRamp {
    struct Entry {
        float* value;
        float* inverse;
        float healthy;
        float damaged;
        float inverseRange;  // 1 / |damaged - healthy|
    };
    uint32_t count = 0;
    Entry entries[kRampMaxEntries] = {};
    float scale = 0.0f;  // 1 / (max hit points x 0.5)

    static void Add(UnitValueRamp* ramp, float healthy, float damaged, float* value, float* inverse);
    static void Apply(UnitValueRamp* ramp, float hitPoints);
};

}  // namespace velmora
