/*
 * Adds one rate step to a value and, when that reaches the limit ahead, lets the mode settle value
 * and rate before the part is written. A rate of 0 counts as rising.
 */
#include "unit/step_toward_target.h"

#include <cmath>

#include "game/unit_type.h"
#include "unit/fort_unit.h"

namespace velmora {

int StepTowardTarget(FortUnit* unit, float* value, int part, float lower, float upper, float* rate, int mode) {
    float v = *value + *rate;
    const bool rising = *rate >= 0.0f;
    // Rising ends on the limit itself, falling only below it.
    const bool reached = rising ? v >= upper : v < lower;
    const float limit = rising ? upper : lower;
    const float other = rising ? lower : upper;
    if (reached) {
        switch (mode) {
            case kStepClamp:
                v = limit;
                *rate = 0.0f;
                break;
            case kStepWrap:
                // Keeps the overshoot: between 0 and 1, 1.1 becomes 0.1.
                v -= limit - other;
                break;
            case kStepBounceMargin: {
                const float scale = unit && unit->type ? unit->type->scaleRangeFactor : 1.0f;
                // The rate cancels out, leaving the old value moved back by scale.
                v -= (scale + std::fabs(*rate)) * (rising ? 1.0f : -1.0f);
                *rate = -*rate;
                break;
            }
            case kStepBounce:
                // Ends one step behind the old value: 0.9 at rate 0.2 gives 0.7.
                v -= 2.0f * *rate;
                *rate = -*rate;
                break;
            case kStepJump:
                v = other;
                break;
            default:
                break;
        }
    }
    *value = v;
    if (unit && part >= 0 && part < kUnitPartValueCount) unit->partValues[part] = v;
    return *rate == 0.0f ? 1 : 0;
}

}  // namespace velmora
