// The helpers every unit action routine shares: reading a start's
// parameter, stepping a model part value between limits, and one instant
// shot traced from a muzzle to a target point.
#pragma once

namespace velmora {

struct FortUnit;

// A start's parameter i (0 without a parameter block).
float StartParam(const float* params, int i);

// How StepTowardTarget ends at a limit.
enum StepEndMode : int {
    kStepClamp = 0,         // value = limit, rate 0
    kStepWrap = 1,          // value -= (limit - other end)
    kStepBounceMargin = 2,  // back by the model scale and the rate, rate reversed
    kStepBounce = 3,        // back by twice the rate, rate reversed
    kStepJump = 4,          // value = the other end
};

// value += rate, the end rule at the limit, and the unit's part value of
// that number (0..16; any other is not written) set to the value. 1 when
// the rate is 0 afterwards.
int StepTowardTarget(FortUnit* unit, float* value, int part, float lower, float upper, float* rate, int endMode);

// One instant shot of ProjType `typeIndex` from the muzzle to the target
// point (world), with the strength as its damage: one fortress-collision
// pass, which applies the hit. The final position goes to hit; 1 on a hit.
// Nothing (0) when the unit's fortress is simulated elsewhere.
int TraceUnitShot(FortUnit* unit, const float muzzle[3], const float target[3], int typeIndex, float strength,
                  float hit[3]);

}  // namespace velmora
