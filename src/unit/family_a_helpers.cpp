/*
 * Advances a part value by one step per call, and resolves a shot within one call instead of over
 * several ticks. Neither keeps state of its own: a value and its rate belong to the caller and are
 * written back through pointers, so a reversed rate carries into the next call, while a shot's
 * outcome is read from the shared LastHexHit.
 */
#include "unit/family_a_helpers.h"

#include "fort/fort.h"
#include "fort/last_hex_hit.h"
#include "game/proj_type.h"
#include "game/unit_data.h"
#include "network/fort_replicator.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace velmora {

float StartParam(const float* params, int i) { return params ? params[i] : 0.0f; }

int StepTowardTarget(FortUnit* unit, float* value, int part, float lower, float upper, float* rate, int endMode) {
    if (!value || !rate) return 0;
    float& v = *value;
    float& r = *rate;
    v += r;
    const bool up = r >= 0.0f;
    // Rising ends on touching upper, falling only once past lower, and a rate of 0 counts as
    // rising.
    const bool reached = up ? v >= upper : v < lower;
    if (reached) {
        const float limit = up ? upper : lower;
        const float other = up ? lower : upper;
        switch (endMode) {
            case kStepClamp:
                v = limit;
                r = 0.0f;
                break;
            case kStepWrap:
                // Keeps the overshoot: with limits 0 and 1, 1.25 becomes 0.25, where kStepJump
                // would give 0.
                v -= limit - other;
                break;
            case kStepBounceMargin: {
                const float scale = unit && unit->type ? unit->type->scaleRangeFactor : 0.0f;
                const float magnitude = r < 0.0f ? -r : r;
                v -= (scale + magnitude) * (r > 0.0f ? 1.0f : r < 0.0f ? -1.0f : 0.0f);
                r = -r;
                break;
            }
            case kStepBounce:
                // Undoes the step and takes one the other way: 0.75 + 0.25 reaches 1.0 and becomes
                // 0.5.
                v -= 2.0f * r;
                r = -r;
                break;
            case kStepJump:
                v = other;
                break;
            default:
                break;
        }
    }
    if (unit && part >= 0 && part < kUnitPartValueCount) unit->partValues[part] = v;
    return r == 0.0f ? 1 : 0;
}

int TraceUnitShot(FortUnit* unit, const float muzzle[3], const float target[3], int typeIndex, float strength,
                  float hit[3]) {
    const ProjType* type = ProjTypeAt(typeIndex);
    if (!unit || !unit->fort || !type || !muzzle || !target) return 0;
    if (FortSimulatedElsewhere(unit->fort)) return 0;
    // A shot of its own, on no pool's lists.
    MovingObjectList lists[2];
    MovingObject shot(&lists[0], &lists[1]);
    shot.Init(type, muzzle);
    shot.dead = 0;
    shot.local = 1;
    shot.launchingFort = unit->fort;
    shot.firingFort = unit->owner;
    shot.shooterId = unit->owner ? unit->owner->ownId : 255;
    shot.launcher = TargetRef{kTargetUnit, unit, 0.0f, 0.0f, 0.0f};
    shot.damage = strength;
    // The shot stands at the target with the whole path as its velocity, so position minus
    // velocity is the muzzle.
    for (int k = 0; k < 3; ++k) {
        shot.position[k] = target[k];
        shot.velocity[k] = target[k] - muzzle[k];
    }
    shot.fortCheck.next = TickTimeNow();  // checked now, whatever the schedule
    shot.worldCheck.next = TickTimeNow();
    shot.CollideWithForts();
    if (hit)
        for (int k = 0; k < 3; ++k) hit[k] = shot.position[k];
    return LastHexHit.kind != kHitNothing ? 1 : 0;
}

}  // namespace velmora
