// Family-A action 11, the unit salvo: a counted run of shots at random
// ground points, one every period, alternating between launch points 3
// and 2, each paid with the action cost. Only the machine that simulates
// the unit fires; on a copy the action ends at once.
//
// The four launch settings are those of FortUnit::FireAtRandomPoint: the
// near and far distances come from the parameters, the turn range from the
// unit's arc (its centre word, plus and minus its half-width, at most a
// half turn).
#include <algorithm>

#include "fort/fort.h"
#include "platform/base/trunc_to_int.h"
#include "platform/trig/fast_trig.h"
#include "unit/device_action_helpers.h"
#include "unit/family_a_helpers.h"
#include "unit/fort_unit.h"
#include "unit/unit_action_routines.h"
#include "unit/unit_signals.h"
#include "unit/unit_update.h"

namespace velmora {

namespace {

// State words.
enum : int {
    kSaCost = 0,
    kSaPeriod = 1,
    kSaCountdown = 2,
    kSaNear = 3,
    kSaFar = 4,
    kSaTurnFrom = 5,
    kSaTurnTo = 6,
    kSaCount = 7,
};

constexpr int kOddLaunchPoint = 2;
constexpr int kEvenLaunchPoint = 3;
// The ramped arc words: its centre (+0x1c8) and half-width (+0x1d8).
constexpr int kArcCentreValue = 10;
constexpr int kSalvoArcHalfWidthValue = 12;

}  // namespace

void StartUnitSalvo(FortUnit* unit, int32_t, const float* params, int32_t declareOnly) {
    if (!DeviceSlotOk(unit)) return;
    ArmOrDeclareDevice(unit, UpdateUnitSalvo, declareOnly, kDeviceChannelFlags);
    const float centre = unit->rampedValues[kArcCentreValue];
    const float half = std::clamp(unit->rampedValues[kSalvoArcHalfWidthValue], 0.0f, kPi);
    SetSlotFloat(unit, kSaCost, unit->rampedValues[kRampEnergyPerShot]);
    SetSlotInt(unit, kSaPeriod, TruncToInt(StartParam(params, 1)));
    SetSlotInt(unit, kSaCountdown, 1);
    SetSlotFloat(unit, kSaNear, StartParam(params, 2));
    SetSlotFloat(unit, kSaFar, StartParam(params, 3));
    SetSlotFloat(unit, kSaTurnFrom, centre - half);
    SetSlotFloat(unit, kSaTurnTo, centre + half);
    SetSlotInt(unit, kSaCount, TruncToInt(StartParam(params, 0)));
}

void UpdateUnitSalvo(FortUnit* unit) {
    const float cost = SlotFloat(unit, kSaCost);
    if (!unit->local || !unit->fort || unit->energyLevel < cost || SlotInt(unit, kSaCount) <= 0) {
        EndFamilyA(unit);
        return;
    }
    const int32_t countdown = SlotInt(unit, kSaCountdown) - 1;
    SetSlotInt(unit, kSaCountdown, countdown);
    if (countdown > 0) return;
    const int32_t left = SlotInt(unit, kSaCount) - 1;
    SetSlotInt(unit, kSaCount, left);
    unit->energyLevel -= cost;
    SetSlotInt(unit, kSaCountdown, SlotInt(unit, kSaPeriod));
    unit->launchState = kLaunchAtRandomPoints;
    unit->FireAtRandomPoint((left & 1) ? kOddLaunchPoint : kEvenLaunchPoint, SlotFloat(unit, kSaNear),
                            SlotFloat(unit, kSaFar), SlotFloat(unit, kSaTurnFrom), SlotFloat(unit, kSaTurnTo));
}

}  // namespace velmora
