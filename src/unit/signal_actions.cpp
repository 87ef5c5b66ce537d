// The family-B actions that pose a unit's model from its signals: the
// signal stepper (1), follower (2), trigger (3), part link (4), part reset
// (13), always charged (15) and part ramp (52).
#include <algorithm>
#include <cmath>

#include "game/unit_type.h"
#include "network/fort_net.h"
#include "platform/base/trunc_to_int.h"
#include "unit/action_slot.h"
#include "unit/action_variant_b.h"
#include "unit/fort_unit.h"
#include "unit/family_a_helpers.h"
#include "unit/unit_action_routines.h"
#include "unit/unit_signals.h"

namespace velmora {

namespace {

constexpr int kChannelTwoFloats = 0;
constexpr int kChannelEventCounter = 2;
constexpr int32_t kDefaultResetPeriod = 30;
constexpr int kFollowerWatchedPart = 2;

void Declare(FortUnit* unit, int32_t declareOnly, int kind, int32_t value) {
    if (declareOnly != 0) UnitChannel::SetInt(unit, unit->actionSlot, kind, value);
}

void Send(FortUnit* unit, float a, float b = 0.0f) {
    const float values[2] = {a, b};
    UnitChannel::SetFloats(unit, unit->actionSlot, values);
}

// The values last received on the running slot's channel (0 without any).
void Receive(FortUnit* unit, float out[2]) {
    // Get's result is not looked at, so these zeros are what a caller sees when Get writes
    // nothing.
    out[0] = out[1] = 0.0f;
    UnitChannel::Get(unit, unit->actionSlot, out);
}

bool IsConstant(int selector) { return UnitSignalClass(selector) == kSignalConstant; }

// Moves a part toward a target at a rate per tick, stopping on it.
void MoveToward(FortUnit* unit, int part, float target, float rate) {
    float* p = UnitPart(unit, part);
    if (!p) return;
    float value = *p;
    // The direction comes from the target, so the sign of the given rate does not matter. The
    // limits are passed in ascending order with the target as the end ahead: from 0.3 to 0.5 at
    // rate 0.3, the sum 0.6 is clamped to 0.5.
    float r = value <= target ? std::fabs(rate) : -std::fabs(rate);
    StepTowardTarget(unit, &value, part, r >= 0.0f ? value : target, r >= 0.0f ? target : value, &r, kStepClamp);
}

}  // namespace

// Maps the classes of the two signals to a channel layout number. The select signal gives the
// column and the drive signal the group: a flag drive with a select constant of 1 gives 3 + 2 = 5.
// A constant drive other than 0 gives 9 whatever the select is.
int32_t SignalStepperLayout(int drive, int select, bool noSelect) {
    int column;
    if (noSelect) column = 1;  // a constant 0
    else if (!IsConstant(select)) column = 0;
    else column = UnitSignal(nullptr, select) == 1.0f ? 2 : 1;
    switch (UnitSignalClass(drive)) {
        case kSignalContinuous:
            return column;
        case kSignalFlag:
            return 3 + column;
        default:
            return UnitSignal(nullptr, drive) == 0.0f ? 6 + column : 9;
    }
}

namespace {

// Word numbers in the action slot. After the start routine has filled them, UpdateSignalStepper
// rewrites only kSpRate, whose sign is the current direction.
enum StepperWord : int {
    kSpPart = 0, kSpRate = 1, kSpLower = 2, kSpUpper = 3, kSpMode = 4, kSpDrive = 5, kSpSelect = 6,
    kSpRestA = 7, kSpRestB = 8, kSpNoSelect = 9, kSpDriveValue = 10, kSpSelectValue = 11,
};

}  // namespace

void StartSignalStepper(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly) {
    if (!ActionSlotOk(unit)) return;
    InstallActionUpdate(unit, UpdateSignalStepper);
    ClearActionWords(unit);
    if (variant < 0 || variant >= kSignalStepperVariants) {
        SetSlotInt(unit, kSpPart, -1);
        return;
    }
    const SignalStepperRecord& r = ActionVariantB[variant];
    const float rate = (params ? params[0] : 0.0f) * ModelScale(unit);
    SetSlotInt(unit, kSpPart, r.part);
    SetSlotFloat(unit, kSpRate, rate);
    SetSlotFloat(unit, kSpLower, ScaledPartValue(unit, r.lower));
    SetSlotFloat(unit, kSpUpper, ScaledPartValue(unit, r.upper));
    SetSlotFloat(unit, kSpRestA, ScaledPartValue(unit, r.restA));
    SetSlotFloat(unit, kSpRestB, ScaledPartValue(unit, r.restB));
    SetSlotInt(unit, kSpMode, r.endMode);
    SetSlotInt(unit, kSpDrive, r.driveSelector);
    SetSlotInt(unit, kSpSelect, r.selectSelector);
    SetSlotInt(unit, kSpNoSelect, r.noSelectSignal);
    // The part starts half a step past its base value: base 0 and rate 0.2 give 0.1.
    if (float* p = UnitPart(unit, r.part)) *p = ScaledPartValue(unit, r.base) + 0.5f * rate;
    // Constant signals are read once here and kept in the slot for the update. For other signals,
    // 1 and 0 stand in the first pair sent, until a local unit's update sends the real values.
    const float drive = IsConstant(r.driveSelector) ? UnitSignal(unit, r.driveSelector) : 1.0f;
    float select = IsConstant(r.selectSelector) ? UnitSignal(unit, r.selectSelector) : 0.0f;
    if (r.noSelectSignal) select = 0.0f;
    SetSlotFloat(unit, kSpDriveValue, drive);
    SetSlotFloat(unit, kSpSelectValue, select);
    Declare(unit, declareOnly, kChannelTwoFloats, SignalStepperLayout(r.driveSelector, r.selectSelector, r.noSelectSignal));
    Send(unit, drive, select);
}

void UpdateSignalStepper(FortUnit* unit) {
    const int part = SlotInt(unit, kSpPart);
    if (!UnitPart(unit, part)) return;
    const int driveSelector = SlotInt(unit, kSpDrive);
    const int selectSelector = SlotInt(unit, kSpSelect);
    const bool noSelect = SlotInt(unit, kSpNoSelect) != 0;
    float received[2];
    if (!unit->local) Receive(unit, received);
    // A constant comes from the slot, a live signal from the unit itself when it is local, else
    // from the channel. The received array is read only in that last case, where Receive has
    // filled it.
    const float drive = IsConstant(driveSelector) ? SlotFloat(unit, kSpDriveValue)
                        : unit->local            ? UnitSignal(unit, driveSelector)
                                                 : received[0];
    float select = 0.0f;
    if (drive > 0.0f) {
        const float rate = SlotFloat(unit, kSpRate) * drive;
        float r = rate;
        float value = unit->partValues[part];
        StepTowardTarget(unit, &value, part, SlotFloat(unit, kSpLower), SlotFloat(unit, kSpUpper), &r,
                         SlotInt(unit, kSpMode));
        // The bounce modes negate r and the clamp mode zeroes it; either way the stored rate is
        // flipped rather than replaced by r, because r includes the drive. With rate 0.2 and drive
        // 0.5, a bounce leaves r at -0.1 while the slot gets -0.2. Wrap and jump keep the
        // direction.
        if (r != rate) SetSlotFloat(unit, kSpRate, -SlotFloat(unit, kSpRate));
    } else if (!noSelect) {
        select = IsConstant(selectSelector) ? SlotFloat(unit, kSpSelectValue)
                 : unit->local              ? UnitSignal(unit, selectSelector)
                                            : received[1];
        // With the drive at 0 or below, the part is set straight to one of its two rest values;
        // without a select signal it stays where the last step left it.
        unit->partValues[part] = select == 1.0f ? SlotFloat(unit, kSpRestB) : SlotFloat(unit, kSpRestA);
    }
    if (unit->local) Send(unit, drive, select);
}

void StartSignalFollower(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly) {
    if (!ActionSlotOk(unit)) return;
    InstallActionUpdate(unit, UpdateSignalFollower);
    ClearActionWords(unit);
    if (variant < 0 || variant >= kSignalFollowerVariants) {
        SetSlotInt(unit, 0, -1);
        return;
    }
    const SignalFollowerRecord& r = kSignalFollowerVariantTable[variant];
    SetSlotInt(unit, 0, r.part);
    SetSlotInt(unit, 1, r.selector);
    SetSlotFloat(unit, 2, ScaledPartValue(unit, r.lower));
    SetSlotFloat(unit, 3, ScaledPartValue(unit, r.upper));
    SetSlotFloat(unit, 4, params ? params[0] : 0.0f);
    SetSlotInt(unit, 5, variant);
    // This variant sets lower to half of upper. It also stores the watched part's present value,
    // so that the update run at the end of this routine sees no fall.
    if (variant == kFollowerWatchVariant) {
        SetSlotFloat(unit, 2, 0.5f * SlotFloat(unit, 3));
        SetSlotFloat(unit, 6, 2.0f);
        SetSlotFloat(unit, 7, unit->partValues[kFollowerWatchedPart]);
    }
    int32_t layout = 9;
    switch (UnitSignalClass(r.selector)) {
        case kSignalContinuous: layout = 1; break;
        case kSignalFlag: layout = 4; break;
        default: layout = UnitSignal(unit, r.selector) == 1.0f ? 7 : 9; break;
    }
    Declare(unit, declareOnly, kChannelTwoFloats, layout);
    UpdateSignalFollower(unit);
}

void UpdateSignalFollower(FortUnit* unit) {
    const int part = SlotInt(unit, 0);
    float* p = UnitPart(unit, part);
    if (!p) return;
    float s;
    if (unit->local) {
        s = UnitSignal(unit, SlotInt(unit, 1));
    } else {
        float received[2];
        Receive(unit, received);
        s = received[0];
    }
    if (SlotInt(unit, 5) == kFollowerWatchVariant) {
        const float watched = unit->partValues[kFollowerWatchedPart];
        // A fall of the watched part mirrors the upper limit and the followed part about 0.5,
        // while lower stays. With lower 0.5 and upper 1, a signal of 1 aims at 1, and after the
        // flip at 0; a signal of 0 aims at 0.5 either way.
        if (watched < SlotFloat(unit, 7)) {
            SetSlotFloat(unit, 3, 1.0f - SlotFloat(unit, 3));
            *p = 1.0f - *p;
        }
        SetSlotFloat(unit, 7, watched);
    }
    const float lower = SlotFloat(unit, 2);
    const float target = lower + s * (SlotFloat(unit, 3) - lower);
    MoveToward(unit, part, target, SlotFloat(unit, 4));
    if (unit->local) Send(unit, s);
}

void StartSignalTrigger(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly) {
    if (!ActionSlotOk(unit)) return;
    InstallActionUpdate(unit, UpdateSignalTrigger);
    ClearActionWords(unit);
    for (int w = 0; w < 4; ++w) SetSlotFloat(unit, w, params ? params[w] : 0.0f);
    if (variant < 0 || variant >= kSignalTriggerVariants) {
        SetSlotInt(unit, 4, 8);  // the constant 0: never fires
        SetSlotInt(unit, 5, -1);
        SetSlotInt(unit, 6, -1);
    } else {
        const SignalTriggerRecord& r = kSignalTriggerVariantTable[variant];
        SetSlotInt(unit, 4, r.selector);
        SetSlotInt(unit, 5, r.effect);
        SetSlotInt(unit, 6, r.remoteFlag);
    }
    Declare(unit, declareOnly, kChannelEventCounter, 0);
}

void UpdateSignalTrigger(FortUnit* unit) {
    const int selector = SlotInt(unit, 4);
    float s;
    if (unit->local) {
        s = UnitSignal(unit, selector);
    } else {
        // A negative remote flag keeps the effect to the local unit; leaving here also skips the
        // counting below.
        if (SlotInt(unit, 6) < 0) return;
        float received[2];
        Receive(unit, received);
        s = received[0];
    }
    // Fires on each update that finds the signal at exactly 1, not just on the change to 1.
    if (s == 1.0f) {
        ApplyUnitEffect(unit, SlotInt(unit, 5));
        if (selector == 12) SetSlotFloat(unit, 0, 0.0f);
    }
    // Word 0 serves as a counter for these two selectors: 11 counts it down, 12 up. A firing under
    // 12 has just zeroed it, so it leaves this update at 1.
    if (selector == 11) SetSlotFloat(unit, 0, SlotFloat(unit, 0) - 1.0f);
    if (selector == 12) SetSlotFloat(unit, 0, SlotFloat(unit, 0) + 1.0f);
    if (unit->local) Send(unit, s);
}

void StartPartLink(FortUnit* unit, int32_t variant, const float*, int32_t) {
    if (!ActionSlotOk(unit)) return;
    InstallActionUpdate(unit, UpdatePartLink);
    ClearActionWords(unit);
    const bool known = variant >= 0 && variant < kPartLinkVariants;
    SetSlotInt(unit, 0, known ? variant : -1);
    SetSlotInt(unit, 1, known ? kPartLinkVariantTable[variant].count : 0);
    SetSlotInt(unit, 2, known ? kPartLinkVariantTable[variant].source : -1);
}

void UpdatePartLink(FortUnit* unit) {
    const int variant = SlotInt(unit, 0);
    const float* source = UnitPart(unit, SlotInt(unit, 2));
    if (variant < 0 || variant >= kPartLinkVariants || !source) return;
    const PartLinkRecord& r = kPartLinkVariantTable[variant];
    // The clamp keeps the loop to four destinations whatever the slot holds. A nonzero mode
    // mirrors the source, so 0.25 becomes 0.75.
    const int count = std::clamp<int>(SlotInt(unit, 1), 0, 4);
    for (int i = 0; i < count; ++i)
        if (float* d = UnitPart(unit, r.destinations[i])) *d = r.modes[i] ? 1.0f - *source : *source;
}

void StartPartReset(FortUnit* unit, int32_t, const float* params, int32_t) {
    if (!ActionSlotOk(unit)) return;
    InstallActionUpdate(unit, UpdatePartReset);
    ClearActionWords(unit);
    SetSlotInt(unit, 0, params ? TruncToInt(params[0]) : -1);
    SetSlotFloat(unit, 1, params ? params[1] : 0.0f);
    // A period that truncates to 0, such as 0.9, becomes 30. A negative one is kept, and the part
    // is then reset on every update.
    const int32_t period = params ? TruncToInt(params[2]) : 0;
    SetSlotInt(unit, 2, period == 0 ? kDefaultResetPeriod : period);
}

void UpdatePartReset(FortUnit* unit) {
    // Word 3 counts the updates since the last reset: with period 30, the first 29 return and the
    // 30th writes the value and starts again.
    SetSlotInt(unit, 3, SlotInt(unit, 3) + 1);
    if (SlotInt(unit, 3) < SlotInt(unit, 2)) return;
    if (float* p = UnitPart(unit, SlotInt(unit, 0))) *p = SlotFloat(unit, 1);
    SetSlotInt(unit, 3, 0);
}

void StartAlwaysCharged(FortUnit* unit, int32_t, const float*, int32_t) {
    if (!ActionSlotOk(unit)) return;
    InstallActionUpdate(unit, UpdateAlwaysCharged);
}

void UpdateAlwaysCharged(FortUnit* unit) {
    // Set on every update, so a latch cleared elsewhere is back at the next one.
    if (unit->local) unit->fireLatch = 1;
}

void StartPartRamp(FortUnit* unit, int32_t, const float* params, int32_t) {
    if (!ActionSlotOk(unit)) return;
    InstallActionUpdate(unit, UpdatePartRamp);
    ClearActionWords(unit);
    const float scale = ModelScale(unit);
    SetSlotInt(unit, 0, params ? TruncToInt(params[0]) : -1);
    for (int w = 1; w <= 3; ++w) SetSlotFloat(unit, w, params ? params[w] * scale : 0.0f);
    UpdatePartRamp(unit);
}

void UpdatePartRamp(FortUnit* unit) {
    float* p = UnitPart(unit, SlotInt(unit, 0));
    if (!p) return;
    const float reset = SlotFloat(unit, 1);
    const float rate = SlotFloat(unit, 2);
    const float limit = SlotFloat(unit, 3);
    *p += rate;
    // The value must go past the limit, not just reach it, and the overshoot is dropped: with
    // reset 0, rate 0.25 and limit 1, the part climbs from 0.25 to 1, then shows 0. A negative
    // rate tests the other side.
    if (rate >= 0.0f ? *p > limit : *p < limit) *p = reset;
}

}  // namespace velmora
