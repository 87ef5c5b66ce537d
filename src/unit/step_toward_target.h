// The shared step of the action routines: moves a model part value by a
// rate between two limits and says what happens at the end.
#pragma once

namespace velmora {

struct FortUnit;

enum StepEndMode : int {
    kStepClamp = 0,       // stop at the limit (rate 0)
    kStepWrap = 1,        // go on from the other end
    kStepBounceMargin = 2,
    kStepBounce = 3,
    kStepJump = 4,        // jump to the other end
};

// value += rate; at the end the mode applies; the unit's part value of
// that number (when in 0..16) becomes the value. 1 when the rate is 0
// afterwards, else 0.
int StepTowardTarget(FortUnit* unit, float* value, int part, float lower, float upper, float* rate, int mode);

}  // namespace velmora
