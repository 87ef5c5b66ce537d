/*
 * Spreads damage over a set of registered values by moving a shared total of goodness between
 * them. Add stores pointers to the live values, so the floats they point at must outlive the ramp.
 * Apply reads each goodness back from those floats, shifts the total to what the hit points allow,
 * and writes the results through the same pointers. No goodness is stored between calls, so a
 * value changed elsewhere alters the next step.
 */
#include "unit/unit_value_ramp.h"

#include <algorithm>
#include <cmath>

#include "platform/trig/fast_trig.h"

namespace velmora {

namespace {

// The search for the smallest non-zero goodness starts above any goodness.
constexpr float kSearchStart = 500.0f;

// A random entry with goodness left: the drawn one, or the next after it
// (cyclic) that has some; -1 when none has.
int RandomEntryWithGoodness(const float* t, int count) {
    const int start = RandomInt(count);
    for (int k = 0; k < count; ++k) {
        const int i = (start + k) % count;
        if (t[i] != 0.0f) return i;
    }
    return -1;
}

int SmallestNonZero(const float* t, int count) {
    float best = kSearchStart;
    int found = -1;
    for (int i = 0; i < count; ++i)
        if (t[i] != 0.0f && t[i] < best) {
            best = t[i];
            found = i;
        }
    return found;
}

int Smallest(const float* t, int count) {
    int found = 0;
    for (int i = 1; i < count; ++i)
        if (t[i] < t[found]) found = i;
    return found;
}

}  // namespace

void UnitValueRamp::Add(UnitValueRamp* ramp, float healthy, float damaged, float* value, float* inverse) {
    if (value) *value = healthy;
    if (inverse) *inverse = healthy != 0.0f ? 1.0f / healthy : 0.0f;
    // Equal ends would divide by zero in the range's inverse; such a value stays at healthy, as
    // does one that finds the table full.
    if (!ramp || !value || healthy == damaged || ramp->count >= kRampMaxEntries) return;
    ramp->entries[ramp->count++] = Entry{value, inverse, healthy, damaged, 1.0f / std::fabs(damaged - healthy)};
}

float UnitValueRamp::Goodness(uint32_t i) const {
    const Entry& e = entries[i];
    return std::fabs(*e.value - e.damaged) * e.inverseRange;
}

void UnitValueRamp::Apply(UnitValueRamp* ramp, float hitPoints) {
    if (!ramp || ramp->count == 0) return;
    const int n = int(ramp->count);
    const float d = std::min(1.0f, hitPoints * ramp->scale);
    float t[kRampMaxEntries];
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) {
        t[i] = ramp->Goodness(uint32_t(i));
        sum += t[i];
    }
    // With four healthy entries and a quarter of the hit points, d is 0.5 and the target 2, so the
    // excess of 2 takes two entries to 0 and leaves two at 1.
    const float target = float(n) * d;
    if (sum > target) {
        float excess = sum - target;
        while (excess >= kRampTolerance) {
            // Half the draws finish off the weakest entry, which keeps the loss concentrated.
            const int i = (RandomInt(2) == 0) ? RandomEntryWithGoodness(t, n) : SmallestNonZero(t, n);
            if (i < 0) break;  // nothing left to take (rounding)
            const float take = std::min(t[i], excess);
            t[i] -= take;
            excess -= take;
        }
    } else if (sum < target) {
        float deficit = target - sum;
        while (deficit >= kRampTolerance) {
            // The worst entry is filled up to 1 before the next one gains.
            const int i = Smallest(t, n);
            const float give = std::min(deficit, 1.0f - t[i]);
            if (give <= 0.0f) break;  // every value is healthy
            t[i] += give;
            deficit -= give;
        }
    }
    for (int i = 0; i < n; ++i) {
        const Entry& e = ramp->entries[i];
        *e.value = e.damaged + t[i] * (e.healthy - e.damaged);
        // At a value of zero the former inverse stays, as there is nothing to divide by.
        if (e.inverse && *e.value != 0.0f) *e.inverse = 1.0f / *e.value;
    }
}

}  // namespace velmora
