// The launching weapons of family A: the spin gun (6), the swing shot
// (13), the rotary launcher (16) and the tube salvo (19).
#include <algorithm>
#include <cmath>

#include "fort/fort.h"
#include "game/unit_type.h"
#include "network/fort_net.h"
#include "platform/base/trunc_to_int.h"
#include "platform/trig/fast_trig.h"
#include "unit/family_a_helpers.h"
#include "unit/fort_unit.h"
#include "unit/unit_action_routines.h"
#include "unit/unit_signals.h"
#include "unit/unit_update.h"
#include "unit/weapon_action_support.h"

namespace velmora {

namespace {

// Runs four weapons as small state machines whose state lives in the numbered words of the unit's
// action slot. A Start function fills the words from its parameters and arms the matching Update
// function, which moves model parts with StepPart and shoots when a part reaches its limit or a
// count comes round. The same word number means something else for each weapon, so Start and
// Update must agree on it. Energy is paid and objects are launched on the local unit alone, while
// a copy still goes through the movements. All but the rotary launcher finish through EndFamilyA.
constexpr int kChannelFlags = 6;

// ---- spin gun ----
constexpr int kSpinPart = 1;
constexpr int kSpinSound = 73;
constexpr int kSgLimit = 1;      // the top of the spin-up
constexpr int kSgUpRate = 3;
constexpr int kSgDownRate = 4;
constexpr int kSgSpinRate = 5;
constexpr int kSgStrength = 6;
constexpr int kSgThreatDistance = 7;
constexpr int kSgState = 8;
constexpr int kSgGap = 9;        // ticks between shots
constexpr int kSgTicks = 10;
constexpr float kSpinMuzzleOut = 8.0f;
constexpr float kSpinMuzzleUp = 2.5f;
constexpr float kSpinAimOut = 15.0f;
constexpr float kSpinAimDown = 1.5f;

enum SpinState : int { kSpinIdle = 0, kSpinUp = 1, kSpinFiring = 2, kSpinDown = 3 };

// ---- swing shot ----
constexpr int kSwingPart = 4;
constexpr int kSwingSound = 71;

// ---- rotary launcher ----
constexpr int kRlRest = 0, kRlTop = 1, kRlRate = 2, kRlPhase = 3, kRlPosition = 4, kRlPause = 5, kRlWait = 6;
constexpr int kRotaryPositions = 6;
// Both tables are indexed by the same position and must be changed together: position 1 moves part
// 3 and fires from point 7.
constexpr int kRotaryTubes[kRotaryPositions] = {2, 3, 4, 5, 7, 6};
constexpr int kRotaryPoints[kRotaryPositions] = {2, 7, 6, 5, 4, 3};
constexpr float kRotaryReach = 25.1f;  // ten hexes
constexpr float kRotaryLift = 0.5f;

// ---- tube salvo ----
constexpr int kTubeCount = 5;
constexpr int kFirstTubePart = 4;

// The charged flag of the spin gun: decided here, or read from the channel
// on a copy.
bool Charged(FortUnit* unit) {
    // Energy exactly equal to the cost of one shot still counts as charged.
    float values[2] = {unit->energyLevel >= ActionCost(unit) ? 1.0f : 0.0f, 0.0f};
    if (unit->local) UnitChannel::SetFloats(unit, unit->actionSlot, values);
    else UnitChannel::Get(unit, unit->actionSlot, values);
    return values[0] != 0.0f;
}

// The unit's facing is relative to its fortress, so the heading is added to get a world angle. A
// missing fortress or type adds 0.
float UnitBearing(const FortUnit* unit) {
    const float heading = unit->fort ? unit->fort->heading : 0.0f;
    const float offsets = unit->type ? unit->type->modelAngleOffset + unit->type->aimAngleOffset : 0.0f;
    return unit->facing + heading + offsets;
}

void SpinShot(FortUnit* unit) {
    // Every (gap + 1)-th tick; a negative gap counts as 0.
    const int period = std::max(SlotInt(unit, kSgGap), 0) + 1;
    // The counter runs from 0 to period - 1 and a shot falls on 0. With a gap of 2 the period is
    // 3: shot, two ticks without, shot. As the counter starts at 0, the first firing tick shoots.
    const int ticks = SlotInt(unit, kSgTicks);
    SetSlotInt(unit, kSgTicks, (ticks + 1) % period);
    if (ticks % period != 0) return;
    // UpdateSpinGun checks the charge just before this call in the same tick, which keeps the
    // level from falling below zero here.
    unit->energyLevel -= ActionCost(unit);
    float at[3], from[3], to[3], hit[3];
    UnitWorldPlace(unit, at);
    const float a = UnitBearing(unit);
    // The trace starts 8 out and 2.5 up and passes through a point 15 out and 1.5 down, so it
    // slopes towards the ground in front of the unit.
    PointAtBearing(at, a, kSpinMuzzleOut, at[1] + kSpinMuzzleUp, from);
    PointAtBearing(at, a, kSpinAimOut, at[1] - kSpinAimDown, to);
    TraceUnitShot(unit, from, to, kSpinTraceType, SlotFloat(unit, kSgStrength), hit);
}

}  // namespace

// ---- 6: spin gun ----

void StartSpinGun(FortUnit* unit, int32_t, const float* params, int32_t declareOnly) {
    if (!WeaponSlotOk(unit)) return;
    // When only declaring, the words below are still filled, but the update is not armed and the
    // channel flags are cleared.
    if (declareOnly == 0) ArmWeaponSlot(unit, UpdateSpinGun);
    else UnitChannel::SetInt(unit, unit->actionSlot, kChannelFlags, 0);
    const float scale = ModelScale(unit);
    SetSlotFloat(unit, kSgStrength, StartParam(params, 0));
    // Parameter 1 is used twice: as a distance in hexes here and, cut to a whole number, as the
    // gap between shots below.
    SetSlotFloat(unit, kSgThreatDistance, HexSize * StartParam(params, 1));
    SetSlotFloat(unit, kSgUpRate, StartParam(params, 2) * scale);
    SetSlotFloat(unit, kSgDownRate, -StartParam(params, 2) * scale);
    SetSlotFloat(unit, kSgSpinRate, StartParam(params, 3) * scale);
    SetSlotFloat(unit, 0, 0.0f);
    // The limit and the rates carry the same model scale, so their ratio does not depend on the
    // model.
    SetSlotFloat(unit, kSgLimit, 20.0f * scale);
    SetSlotFloat(unit, 2, 1.0f);
    SetSlotInt(unit, kSgState, kSpinIdle);
    SetSlotInt(unit, kSgTicks, 0);
    SetSlotInt(unit, kSgGap, TruncToInt(StartParam(params, 1)));
    SetPartValue(unit, kSpinPart, 0.0f);
    const float channel[2] = {0.0f, 0.0f};
    UnitChannel::SetFloats(unit, unit->actionSlot, channel);
}

// Goes from idle through spin-up and firing to spin-down. Idle lasts one tick, and firing stops
// when energy runs short or no enemy fortress is near enough.
void UpdateSpinGun(FortUnit* unit) {
    const float top = SlotFloat(unit, kSgLimit);
    switch (SlotInt(unit, kSgState)) {
        case kSpinIdle:
            SetSlotInt(unit, kSgState, kSpinUp);
            break;
        case kSpinUp:
            PlayUnitSound(unit, kSpinSound);
            if (StepPart(unit, kSpinPart, 0.0f, top, SlotFloat(unit, kSgUpRate), kStepClamp)) {
                SetSlotInt(unit, kSgState, kSpinFiring);
                SetPartValue(unit, kSpinPart, top);
            }
            break;
        case kSpinFiring:
            if (!Charged(unit)) {
                SetSlotInt(unit, kSgState, kSpinDown);
                break;
            }
            PlayUnitSound(unit, kSpinSound);
            // In firing the part wraps between the spin-up limit and 1.0, so it keeps turning
            // without replaying the spin-up range.
            StepPart(unit, kSpinPart, top, 1.0f, SlotFloat(unit, kSgSpinRate), kStepWrap);
            if (unit->local) SpinShot(unit);
            // Tested after the shot, so the tick that finds the enemy too far away may still have
            // fired.
            if (unit->fort && unit->fort->tick.scan.nearest[kScanEnemyForts] > SlotFloat(unit, kSgThreatDistance))
                SetSlotInt(unit, kSgState, kSpinDown);
            break;
        // Takes the spin-down state and also any unknown value, so a bad state word still leads to
        // EndFamilyA.
        default:
            if (StepPart(unit, kSpinPart, 0.0f, top, SlotFloat(unit, kSgDownRate), kStepClamp)) {
                SetPartValue(unit, kSpinPart, 0.0f);
                EndFamilyA(unit);
            }
            break;
    }
}

// ---- 13: swing shot ----

void StartSwingShot(FortUnit* unit, int32_t, const float* params, int32_t declareOnly) {
    if (!WeaponSlotOk(unit)) return;
    // A declaration fills the words too but neither arms the update nor plays the sound.
    if (declareOnly == 0) {
        ArmWeaponSlot(unit, UpdateSwingShot);
        PlayFortSound(unit, kSwingSound);
    }
    SetSlotFloat(unit, 0, ScaledPartValue(unit, StartParam(params, 0)));
    SetSlotFloat(unit, 1, ScaledPartValue(unit, StartParam(params, 1)));
    SetSlotFloat(unit, 2, StartParam(params, 2) * ModelScale(unit));
    SetSlotFloat(unit, 3, StartParam(params, 3));
}

// The sign of the rate in word 2 is the only record of the phase: positive swings out, negative
// swings back. At the upper limit the shot is traced and the sign turned; at the next limit the
// action ends.
void UpdateSwingShot(FortUnit* unit) {
    const float rate = SlotFloat(unit, 2);
    if (!StepPart(unit, kSwingPart, SlotFloat(unit, 0), SlotFloat(unit, 1), rate, kStepClamp)) return;
    if (rate > 0.0f) {
        float from[3], to[3], hit[3];
        unit->GetWorldPoint(3, from);
        unit->GetWorldPoint(2, to);
        // A copy traces the same line with strength 0, leaving the real strength to the local
        // unit.
        TraceUnitShot(unit, from, to, kBoltTraceType, unit->local ? SlotFloat(unit, 3) : 0.0f, hit);
        SetSlotFloat(unit, 2, -rate);
    } else {
        // Back at the lower limit (or no swing at all).
        SetPartValue(unit, kSwingPart, 0.0f);
        EndFamilyA(unit);
    }
}

// ---- 16: rotary launcher ----

void StartRotaryLauncher(FortUnit* unit, int32_t, const float* params, int32_t declareOnly) {
    // Unlike the spin gun and the swing shot, a declaration leaves the slot untouched here.
    if (!WeaponSlotOk(unit) || declareOnly != 0) return;
    ArmWeaponSlot(unit, UpdateRotaryLauncher);
    const float scale = ModelScale(unit);
    SetSlotFloat(unit, kRlRest, 0.0f);
    SetSlotFloat(unit, kRlTop, 3.0f * scale);
    SetSlotFloat(unit, kRlRate, StartParam(params, 0) * scale);
    SetSlotInt(unit, kRlPause, TruncToInt(StartParam(params, 1)));
    SetSlotInt(unit, kRlPhase, 0);
    SetSlotInt(unit, kRlPosition, 0);
}

// Each position fires, moves its tube up to the top, puts it back and waits, then the next one
// follows. Nothing here ends the action, so after position 5 it starts again at 0.
void UpdateRotaryLauncher(FortUnit* unit) {
    int p = SlotInt(unit, kRlPosition);
    if (p < 0 || p >= kRotaryPositions) p = 0;  // a restored word out of range starts over
    const int tube = kRotaryTubes[p];
    switch (SlotInt(unit, kRlPhase)) {
        case 0:
            if (unit->local && unit->fort) {
                float at[3], aim[3];
                UnitWorldPlace(unit, at);
                // Positions lie 60 degrees apart around the fortress's heading, so position 2 aims
                // 120 degrees from it.
                PointAtBearing(at, kPi / 3.0f * float(p) + unit->fort->heading, kRotaryReach,
                               unit->fort->height + kRotaryLift, aim);
                // Target and launch state must be set before firing, since LaunchFromUnit copies
                // primaryTarget as it stands at that moment.
                unit->primaryTarget = TargetRef{kTargetWorldPoint, nullptr, aim[0], aim[1], aim[2]};
                unit->launchState = kLaunchAtFixedPoint;
                unit->FireWeapon(kRotaryPoints[p], 0.0f, 0);
            }
            // Outside the local test, so that a copy moves its tubes as well.
            SetSlotInt(unit, kRlPhase, 1);
            break;
        case 1: {
            const float rest = SlotFloat(unit, kRlRest), top = SlotFloat(unit, kRlTop);
            StepPart(unit, tube, rest, top, SlotFloat(unit, kRlRate), kStepClamp);
            if (PartValueOf(unit, tube) >= top) {
                SetPartValue(unit, tube, rest);
                SetSlotInt(unit, kRlWait, SlotInt(unit, kRlPause));
                SetSlotInt(unit, kRlPhase, 2);
            }
            break;
        }
        default: {
            // Counts down before testing: a pause of 3 moves on at the third tick, and a pause of
            // 0 or less at the first.
            const int wait = SlotInt(unit, kRlWait) - 1;
            SetSlotInt(unit, kRlWait, wait);
            if (wait <= 0) {
                SetSlotInt(unit, kRlPosition, (p + 1) % kRotaryPositions);
                SetSlotInt(unit, kRlPhase, 0);
            }
            break;
        }
    }
}

// ---- 19: tube salvo ----

void StartTubeSalvo(FortUnit* unit, int32_t, const float* params, int32_t declareOnly) {
    if (!WeaponSlotOk(unit) || declareOnly != 0) return;
    ArmWeaponSlot(unit, UpdateTubeSalvo);
    SetSlotInt(unit, 0, 0);
    SetSlotFloat(unit, 1, StartParam(params, 0) * ModelScale(unit));
}

// Tube t moves part 4 + t and fires from point t + 1, so the five tubes use parts 4 to 8 and
// points 1 to 5, one after the other.
void UpdateTubeSalvo(FortUnit* unit) {
    const int t = SlotInt(unit, 0);
    if (t >= 0 && t < kTubeCount) {
        const int part = kFirstTubePart + t;
        StepPart(unit, part, 0.0f, 1.0f, SlotFloat(unit, 1), kStepClamp);
        // An exact comparison, which relies on the clamp stopping the part at precisely 1.0.
        if (PartValueOf(unit, part) != 1.0f) return;
        if (unit->local) unit->FireWeapon(t + 1, 0.0f, 0);
        SetPartValue(unit, part, 0.0f);
        SetSlotInt(unit, 0, t + 1);
        // After the last tube the code runs on and finishes in the same tick. A tube number out of
        // range skips the block and also ends the action.
        if (t + 1 < kTubeCount) return;
    }
    // Called once for the whole salvo, before the action is ended.
    if (unit->local) unit->OnShotFired();
    EndFamilyA(unit);
}

}  // namespace velmora
