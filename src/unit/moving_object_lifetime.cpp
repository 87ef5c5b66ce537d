// The end of a moving object's life (detonation, lifetime) and the model
// parameter it animates.
#include "fort/last_hex_hit.h"
#include "game/proj_type.h"
#include "game/unit_data.h"
#include "platform/debug/call_trace.h"
#include "unit/moving_object.h"

namespace velmora {

namespace {

constexpr int kDetonationType = 76;
constexpr int kDetonationFlashType = 77;

enum AnimationMode : int {
    kAnimateNone = 0,
    kAnimateWrap = 1,
    kAnimateToEnd = 2,
    kAnimateRepeatThenEnd = 3,
    kAnimateWrapAtRest = 4,
    kAnimateClamp = 5,
};

enum WrapMode : int { kClamp = 0, kWrap = 1, kBounce = 2, kReflect = 3 };

// The free list is checked before launching, so a full effect pool costs the effect and nothing
// else. The detonation path must therefore test the result for null.
MovingObject* LaunchEffect(int typeIndex, const float at[3]) {
    const ProjType* t = ProjTypeAt(typeIndex);
    if (!t || !FreeObjects[kEffectPool].head) return nullptr;
    return MovingObject::Launch(&FreeObjects[kEffectPool], t, at, nullptr, 0);
}

}  // namespace

// Detonation is tested before lifetime and returns, so an object reaching both in one tick gives
// the blast and flash but no expiry effects.
void MovingObject::UpdateLifetime() {
    TraceCall("MovingObject::UpdateLifetime", this);
    if (!type) return;
    // For an object that is not local only the parameter is stepped, though AnimateParameter can
    // still set dead.
    if (!local) {
        AnimateParameter();
        return;
    }
    // 1.
    if (detonationAge != 0.0f && float(age) >= detonationAge) {
        // The blast takes over the motion of this tick and the last, so it carries on along the
        // same path.
        if (MovingObject* blast = LaunchEffect(kDetonationType, position)) {
            for (int k = 0; k < 3; ++k) {
                blast->previousPosition[k] = previousPosition[k];
                blast->velocity[k] = velocity[k];
            }
            blast->previousVerticalVelocity = previousVerticalVelocity;
            blast->gravity = gravity;
        }
        LaunchEffect(kDetonationFlashType, position);
        dead = 1;
        AnimateParameter();
        return;
    }
    // 2.
    if (lifetime == 0 || age <= lifetime) {
        // Lifetime 0 means no limit. The test is inclusive: with lifetime 50 the object still
        // passes at age 50 and expires at 51.
        AnimateParameter();
        return;
    }
    // 3.
    LastHexHit.kind = kHitLifetimeEnd;
    if ((flags & kObjectExpiryEffect) && type->impactEffect[0] != 0) LaunchEffect(type->impactEffect[0], position);
    if (type->effectKind != 0) ApplyKindEffect();
    // Without this flag the object lives on, and the expiry steps run again on later updates while
    // its age stays past the lifetime.
    if (flags & kObjectDiesAtLifetime) dead = 1;
    // 4.
    AnimateParameter();
}

void MovingObject::AnimateParameter() {
    if (!type) return;
    const int slot = type->animSlot;
    if (slot < 0 || slot >= kModelParameterCount) return;
    switch (type->animMode) {
        case kAnimateWrap:
            StepParameter(slot, animationLow, animationHigh, kWrap);
            break;
        case kAnimateRepeatThenEnd:
            if (animationRepeats != 0) {
                // With 2 repeats the parameter wraps twice, and from the next tick it runs on to
                // animationEnd and ends the object.
                if (StepParameter(slot, animationLow, animationHigh, kWrap)) --animationRepeats;
                break;
            }
            [[fallthrough]];
        case kAnimateToEnd:
            // A negative rate makes animationLow the bound instead of animationEnd. A rate of 0
            // never ends the object.
            if (StepParameter(slot, animationLow, animationEnd, kClamp)) dead = 1;
            break;
        case kAnimateWrapAtRest:
            if (velocity[0] == 0.0f && velocity[1] == 0.0f && velocity[2] == 0.0f)
                StepParameter(slot, animationLow, animationHigh, kWrap);
            break;
        case kAnimateClamp:
            StepParameter(slot, animationLow, animationHigh, kClamp);
            break;
        default:
            break;
    }
}

int MovingObject::StepParameter(int slot, float low, float high, int wrapMode) {
    if (slot < 0 || slot >= kModelParameterCount || animationRate == 0.0f) return 0;
    float& value = modelParameters[slot];
    const float rate = animationRate;
    value += rate;
    const bool positive = rate > 0.0f;
    const float bound = positive ? high : low;
    // The range is half open. With low 0, high 1 and rate 0.25, reaching 1.0 counts as a crossing;
    // going down, 0.0 does not but -0.25 does.
    if (positive ? value < bound : value >= bound) return 0;
    switch (wrapMode) {
        case kClamp:
            value = bound;
            animationRate = 0.0f;
            break;
        case kWrap:
            // Moving by one whole span keeps the overshoot, but a rate larger than the span can
            // leave the value outside.
            value += positive ? -(high - low) : (high - low);
            break;
        case kBounce:
            animationRate = -rate;
            // Bounce returns to the value before the step and reflect goes one step further back:
            // from 0.75 at rate 0.25 against 1.0 they give 0.75 and 0.5.
            value -= rate;
            break;
        default:  // reflect
            animationRate = -rate;
            value -= 2.0f * rate;
            break;
    }
    return 1;
}

}  // namespace velmora
