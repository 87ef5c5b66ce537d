// The performance values of a unit that move from a healthy towards a
// damaged value below half of its hit points.
//
// Each entry's goodness t runs from 0 (damaged) to 1 (healthy). Above half
// health every value is healthy; below it the total goodness follows the
// hit points, but the loss is put on a few values rather than spread
// evenly, and a repair gives it back one value at a time.
#pragma once

#include <cstdint>

namespace velmora {

inline constexpr int kRampMaxEntries = 19;
// Below this much goodness left to move the ramp stops.
inline constexpr float kRampTolerance = 0.0001f;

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

    // Sets the value (and its inverse: 1/healthy, 0 for 0) to the healthy
    // value; records the entry only when healthy and damaged differ and
    // fewer than 19 entries exist.
    static void Add(UnitValueRamp* ramp, float healthy, float damaged, float* value, float* inverse);
    // Moves the values to the goodness the hit points allow (random
    // choices through RandomInt).
    static void Apply(UnitValueRamp* ramp, float hitPoints);

    // The goodness of entry i now.
    float Goodness(uint32_t i) const;
};

}  // namespace velmora
