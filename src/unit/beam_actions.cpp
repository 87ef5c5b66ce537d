// The beam weapons of family A: the sweep beam (4), timed between two
// launch points; the continuous beam (15), held while the unit control
// re-arms it each tick; and the single shot (17), one traced bolt.
#include <algorithm>
#include <cmath>

#include "fort/fort.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "network/fort_net.h"
#include "platform/base/trunc_to_int.h"
#include "platform/trig/fast_trig.h"
#include "platform/trig/vector_math.h"
#include "unit/family_a_helpers.h"
#include "unit/fort_unit.h"
#include "unit/unit_action_routines.h"
#include "unit/unit_signals.h"
#include "unit/unit_update.h"
#include "unit/weapon_action_support.h"

namespace velmora {

namespace {

constexpr int kChannelTwoFloats = 0;
constexpr int kChannelPartValue = 4;
constexpr int kSweepSound = 102;
constexpr int kPulseSound = 96;
constexpr float kSingleShotStrength = 100000.0f;
constexpr float kHitFractionPerUnit = 0.013333334f;

// ---- sweep beam words ----
constexpr int kSwTick = 0;
constexpr int kSwDuration = 1;
constexpr int kSwStep = 2;       // 1 / duration
constexpr int kSwTurn = 3;       // 2 pi / duration
// Limits and rates for parts 3 (A) and 4 (B), set at the start and read again by each update.
constexpr int kSwLimitA = 4, kSwRateA = 5, kSwLimitB = 6, kSwRateB = 7;
constexpr int kSwStrength = 9;
constexpr int kSwCost = 10;

// ---- continuous beam words ----
constexpr int kCbReachFactor = 1;
constexpr int kCbReach = 2;
constexpr int kCbStrength = 3;
constexpr int kCbPart = 4;
constexpr int kCbPeriod = 5;
constexpr int kCbCountdown = 6;
// Set by each arming call and cleared by each update, so finding it at 0 means no arming call came
// in between.
constexpr int kCbAlive = 7;
constexpr int kCbValue = 8;
// A model part number, whereas kCbPart is the slot word that stores it; their equal values are
// unrelated.
constexpr int kBeamPart = 4;

// The sweep beam's shown fraction of its length.
float SweepFraction(FortUnit* unit) {
    float from[3], to[3];
    unit->GetWorldPoint(1, from);
    unit->GetWorldPoint(2, to);
    const float length = GroundDistance(from[0], from[2], to[0], to[2]) + kBeamTail;
    // The range limits what is shown before any trace: a reach of 60 on a length of 80, tail
    // included, gives 0.75, and a reach at or past the length gives 1.0.
    const float reach = unit->GetStrength() * (unit->type ? unit->type->scaleRangeFactor : 1.0f);
    float fraction = reach < length ? reach / length : 1.0f;
    // A copy that is not local stops here, so it neither plays the sound nor traces a shot.
    if (!unit->local) return fraction;
    PlayUnitSound(unit, kSweepSound);
    float hit[3];
    // A hit replaces the range fraction with the distance to the hit point, measured with the same
    // tail as the full length.
    if (TraceUnitShot(unit, from, to, kBeamTraceType, SlotFloat(unit, kSwStrength), hit))
        fraction = (GroundDistance(from[0], from[2], hit[0], hit[2]) + kBeamTail) / length;
    return fraction;
}

void EndSweep(FortUnit* unit) {
    for (int part : {3, 4, 5}) SetPartValue(unit, part, 0.0f);
    EndFamilyA(unit);
}

// Where the continuous beam aims by the primary target; false when the
// target gives no point.
bool BeamTarget(const FortUnit* unit, float out[3]) {
    // A true result leaves world coordinates in out; the false paths leave it untouched.
    const TargetRef& t = unit->primaryTarget;
    switch (t.kind) {
        case kTargetUnit: {
            const FortUnit* target = static_cast<const FortUnit*>(t.reference);
            if (!target || !target->fort) return false;
            UnitWorldPlace(target, out);
            return true;
        }
        case kTargetFortPoint: {
            const Fort* fort = static_cast<const Fort*>(t.reference);
            if (!fort) return false;
            // The stored point is relative to the fort, so it is copied first and then converted
            // in place.
            out[0] = t.x, out[1] = t.y, out[2] = t.z;
            fort->LocalToWorld(out);
            return true;
        }
        case kTargetWorldPoint:
            // The height comes from the tuning's flight height, not from the target's own y.
            out[0] = t.x, out[1] = TheFortTuning().FlightHeight(), out[2] = t.z;
            return true;
        default:
            return false;
    }
}

// One pulse of the continuous beam: the part value it shows.
float BeamPulse(FortUnit* unit) {
    float from[3], to[3], hit[3];
    // This test comes before the sound, the shot accounting and the latch, so a pulse without a
    // target causes none of them.
    if (!BeamTarget(unit, to)) return 0.0f;  // nothing to aim at: no pulse
    unit->GetWorldPoint(0, from);
    PlayUnitSound(unit, kPulseSound);
    unit->OnShotFired();
    SettleFireLatch(unit);
    float value;
    if (TraceUnitShot(unit, from, to, kBoltTraceType, SlotFloat(unit, kCbStrength), hit)) {
        value = SlotFloat(unit, kCbReachFactor) * kHitFractionPerUnit * GroundDistance(from[0], from[2], hit[0], hit[2]);
    } else {
        // A reach of 0 or less shows the whole beam (no division by it).
        const float reach = SlotFloat(unit, kCbReach);
        // On a miss the value scales with the distance to the target: factor 0.5, reach 100 and
        // distance 80 give 0.4.
        value = reach > 0.0f ? SlotFloat(unit, kCbReachFactor) / reach * GroundDistance(from[0], from[2], to[0], to[2]) : 1.0f;
    }
    return std::min(value, 1.0f);
}

}  // namespace

// ---- 4: sweep beam ----

void StartSweepBeam(FortUnit* unit, int32_t, const float* params, int32_t declareOnly) {
    if (!WeaponSlotOk(unit)) return;
    // Only the arming call installs the update; a declaring call sets up the channel instead. Both
    // go on to store the parameters and put the tick back to 0.
    if (declareOnly == 0) ArmWeaponSlot(unit, UpdateSweepBeam);
    else UnitChannel::SetInt(unit, unit->actionSlot, kChannelTwoFloats, 0);
    const float duration = StartParam(params, 0);
    SetSlotFloat(unit, kSwDuration, duration);
    // A duration of 0 or less ends after one tick: no step to divide out.
    SetSlotFloat(unit, kSwStep, duration > 0.0f ? 1.0f / duration : 0.0f);
    SetSlotFloat(unit, kSwTurn, duration > 0.0f ? kTwoPi / duration : 0.0f);
    SetSlotFloat(unit, 8, StartParam(params, 1));
    SetSlotFloat(unit, kSwStrength, StartParam(params, 2));
    SetSlotFloat(unit, kSwCost, ActionCost(unit));
    SetSlotFloat(unit, kSwTick, 0.0f);
    // Limits and rates share the model scale, so each limit stays five times its rate on a model
    // of any size.
    const float scale = ModelScale(unit);
    SetSlotFloat(unit, kSwLimitA, 5.0f * scale);
    SetSlotFloat(unit, kSwLimitB, 5.0f * scale);
    SetSlotFloat(unit, kSwRateA, scale);
    SetSlotFloat(unit, kSwRateB, scale);
    const float channel[2] = {1.0f, 0.0f};
    UnitChannel::SetFloats(unit, unit->actionSlot, channel);
}

void UpdateSweepBeam(FortUnit* unit) {
    if (unit->local) {
        // Runs on every tick of the sweep, not once per sweep. An energy level left below zero is
        // raised to 0, which still meets the end test at the bottom.
        unit->OnShotFired();
        if (unit->energyLevel < 0.0f) unit->energyLevel = 0.0f;
    }
    StepPart(unit, 3, 0.0f, SlotFloat(unit, kSwLimitA), SlotFloat(unit, kSwRateA), kStepWrap);
    StepPart(unit, 4, 0.0f, SlotFloat(unit, kSwLimitB), SlotFloat(unit, kSwRateB), kStepWrap);
    const float tick = SlotFloat(unit, kSwTick);
    // Progress through the sweep: with a duration of 50 the step is 0.02, so tick 10 shows 0.2 and
    // the last tick, 49, shows 0.98.
    SetPartValue(unit, 2, SlotFloat(unit, kSwStep) * tick);
    float channel[2] = {1.0f, 0.0f};
    if (unit->local) {
        // The local unit works out the fraction and publishes it; other copies show the received
        // value, so they need no trace of their own.
        channel[0] = SweepFraction(unit);
        UnitChannel::SetFloats(unit, unit->actionSlot, channel);
    } else if (!UnitChannel::Get(unit, unit->actionSlot, channel)) {
        channel[0] = SweepFraction(unit);  // nothing received: the reach alone
    }
    SetPartValue(unit, 4, channel[0]);
    SetPartValue(unit, 5, channel[0]);
    SetSlotFloat(unit, kSwTick, tick + 1.0f);
    // The tick just shown counts as done, so a duration of 50 gives 50 updates unless the energy
    // runs out first.
    if (tick + 1.0f >= SlotFloat(unit, kSwDuration) || unit->energyLevel <= 0.0f) EndSweep(unit);
}

// ---- 15: continuous beam ----

void StartContinuousBeam(FortUnit* unit, int32_t, const float* params, int32_t declareOnly) {
    if (!WeaponSlotOk(unit)) return;
    // The declaring call stores the parameters and resets the pulse state. The arming call,
    // repeated while the beam is held, writes neither, so holding the beam does not restart its
    // countdown.
    if (declareOnly != 0) {
        unit->fireLatch = 0;
        SetSlotInt(unit, kCbPeriod, TruncToInt(StartParam(params, 0)));
        SetSlotFloat(unit, kCbReachFactor, ScaledPartValue(unit, StartParam(params, 1)));
        SetSlotFloat(unit, kCbReach, StartParam(params, 2));
        SetSlotFloat(unit, kCbStrength, StartParam(params, 3));
        // The update subtracts before it tests, so 1 makes the first update pulse at once.
        SetSlotInt(unit, kCbCountdown, 1);
        SetSlotFloat(unit, kCbValue, 0.0f);
        UnitChannel::SetInt(unit, unit->actionSlot, kChannelPartValue, 0);
    } else {
        SetSlotInt(unit, kCbAlive, 1);
        ArmWeaponSlot(unit, UpdateContinuousBeam);
    }
    SetSlotInt(unit, kCbPart, kBeamPart);
    const float channel[2] = {PartValueOf(unit, kBeamPart), 0.0f};
    UnitChannel::SetFloats(unit, unit->actionSlot, channel);
}

void UpdateContinuousBeam(FortUnit* unit) {
    if (!unit->local) {
        float channel[2] = {0.0f, 0.0f};
        // With nothing received, the part keeps its last value.
        if (UnitChannel::Get(unit, unit->actionSlot, channel)) SetPartValue(unit, kBeamPart, channel[0]);
        return;
    }
    if (!RaiseFireLatch(unit)) {
        SetPartValue(unit, kBeamPart, 0.0f);
        EndFamilyA(unit);
        return;
    }
    const int countdown = SlotInt(unit, kCbCountdown) - 1;
    SetSlotInt(unit, kCbCountdown, countdown);
    // With a period of 5 the beam pulses on the first tick and then on every fifth; a period of 0
    // or less pulses on every tick.
    if (countdown <= 0) {
        SetSlotFloat(unit, kCbValue, BeamPulse(unit));
        SetSlotInt(unit, kCbCountdown, SlotInt(unit, kCbPeriod));
    }
    // The last pulse's value is shown again on the ticks between pulses, so the beam does not
    // flicker.
    SetPartValue(unit, kBeamPart, SlotFloat(unit, kCbValue));
    if (SlotInt(unit, kCbAlive) == 0) {
        // Nobody re-armed the beam since the last tick.
        SetPartValue(unit, kBeamPart, 0.0f);
        SetSlotFloat(unit, kCbValue, 0.0f);
        // Leaves the next arming ready to pulse on its first update instead of waiting out the old
        // period.
        SetSlotInt(unit, kCbCountdown, 1);
        EndFamilyA(unit);
    } else {
        // Uses up this tick's arming; the beam lasts past the next update only if
        // StartContinuousBeam arms it again first.
        SetSlotInt(unit, kCbAlive, 0);
    }
    // Read back after the release test, so the zero of a released beam is published too.
    const float channel[2] = {PartValueOf(unit, kBeamPart), 0.0f};
    UnitChannel::SetFloats(unit, unit->actionSlot, channel);
}

// ---- 17: single shot ----

void StartSingleShot(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    // The declaring call has nothing to store, because the strength is fixed and the line of fire
    // is read when the update runs.
    if (WeaponSlotOk(unit) && declareOnly == 0) ArmWeaponSlot(unit, UpdateSingleShot);
}

void UpdateSingleShot(FortUnit* unit) {
    float from[3], to[3], hit[3];
    unit->GetWorldPoint(1, from);
    unit->GetWorldPoint(2, to);
    // Launch points 1 and 2 give the line of the bolt. The hit point is not used afterwards, as no
    // part shows the beam's length.
    TraceUnitShot(unit, from, to, kBoltTraceType, kSingleShotStrength, hit);
    // Ends without marking the action idle.
    EndRunningSlot(unit);
}

}  // namespace velmora
