#include "unit/unit_value_ramp.h"

#include <cmath>

namespace velmora {

void UnitValueRamp::Add(UnitValueRamp* ramp, float healthy, float damaged, float* value, float* inverse) {
    if (value) *value = healthy;
    if (inverse) *inverse = healthy != 0.0f ? 1.0f / healthy : 0.0f;
    if (!ramp || healthy == damaged || ramp->count >= kRampMaxEntries) return;
    ramp->entries[ramp->count++] = Entry{value, inverse, healthy, damaged, 1.0f / std::fabs(damaged - healthy)};
}

void UnitValueRamp::Apply(UnitValueRamp*, float) {}

}  // namespace velmora
