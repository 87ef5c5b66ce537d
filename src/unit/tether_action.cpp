// Family-A action 3, the tether: while it is paid for, the unit turns its
// own fortress toward the bearing its target fortress had at the start and
// pushes that fortress sideways in proportion to the turn still needed.
//
// The target fortress is the one the unit's primary target lies on, read
// again every tick: a tether whose target is gone (no target, or a target
// degraded to a world point when its fortress left play) stops.
#include <cmath>

#include "fort/fort.h"
#include "game/player_view.h"
#include "platform/trig/fast_trig.h"
#include "unit/device_action_helpers.h"
#include "unit/family_a_helpers.h"
#include "unit/fort_unit.h"
#include "unit/unit_action_routines.h"
#include "unit/unit_signals.h"
#include "unit/unit_update.h"

namespace velmora {

namespace {

constexpr int kTetherPart = 2;
constexpr int kSpinPart = 3;
constexpr int kPullPart = 4;

// State words.
enum : int {
    kTeDistance = 0,
    kTeBearing = 1,
    kTeTurnGain = 2,
    kTePushGain = 3,
    kTeCost = 6,
    kTePart = 7,
    kTeRate = 8,
    kTeLimit = 9,
};

float BearingTo(const Fort& from, const Fort& to) { return FastAtan2(to.x - from.x, to.z - from.z); }

Fort* TetherTarget(const FortUnit* unit) {
    const TargetRef& t = unit->primaryTarget;
    if (t.kind == kTargetUnit && t.reference) return static_cast<const FortUnit*>(t.reference)->fort;
    if (t.kind == kTargetFortPoint) return static_cast<Fort*>(t.reference);
    return nullptr;
}

}  // namespace

void StartTether(FortUnit* unit, int32_t, const float* params, int32_t declareOnly) {
    if (!DeviceSlotOk(unit)) return;
    ArmOrDeclareDevice(unit, UpdateTether, declareOnly, kDeviceChannelFlags);
    if (declareOnly != 0) return;
    const Fort* fort = unit->fort;
    const Fort* target = TetherTarget(unit);
    SetSlotFloat(unit, kTeDistance, fort && target ? FortDistance(*fort, *target) : 0.0f);
    SetSlotFloat(unit, kTeBearing, fort && target ? BearingTo(*fort, *target) - fort->heading : 0.0f);
    SetSlotFloat(unit, kTeCost, StartParam(params, 0));
    const float gain = StartParam(params, 3);
    SetSlotFloat(unit, 2, StartParam(params, 1) * gain);
    SetSlotFloat(unit, 3, (1.0f - StartParam(params, 1)) * gain);
    SetSlotFloat(unit, 4, StartParam(params, 2) * gain);
    SetSlotFloat(unit, 5, (1.0f - StartParam(params, 2)) * gain);
    const float scale = ModelScale(unit);
    SetSlotInt(unit, kTePart, kTetherPart);
    SetSlotFloat(unit, kTeRate, scale);
    SetSlotFloat(unit, kTeLimit, 1.0f - scale);
    SetDevicePart(unit, kTetherPart, 1.0f);
}

void UpdateTether(FortUnit* unit) {
    Fort* fort = unit->fort;
    Fort* target = TetherTarget(unit);
    if (unit->local) unit->energyLevel -= SlotFloat(unit, kTeCost);
    const bool running = DeviceCharged(unit, unit->energyLevel >= 0.0f && fort && target);
    if (!running) {
        if (unit->local) unit->energyLevel = 0.0f;
        SetDevicePart(unit, kTetherPart, 1.0f);
        SetDevicePart(unit, kSpinPart, 0.0f);
        SetDevicePart(unit, kPullPart, 0.0f);
        EndFamilyA(unit);
        return;
    }
    const float scale = ModelScale(unit);
    StepDevicePart(unit, kTetherPart, 0.0f, SlotFloat(unit, kTeLimit), SlotFloat(unit, kTeRate), kStepWrap);
    StepDevicePart(unit, kSpinPart, 0.0f, 1.0f, scale, kStepWrap);
    if (unit->local && fort && target) {
        float e = SlotFloat(unit, kTeBearing) + fort->heading;
        WrapAngle(e);
        const float b = BearingTo(*fort, *target);
        const float push = SlotFloat(unit, kTePushGain) * e * SlotFloat(unit, kTeDistance);
        fort->turnRate -= SlotFloat(unit, kTeTurnGain) * e;
        target->velocityX += push * std::cos(b);
        target->velocityZ -= push * std::cos(b - kHalfPi);
    }
    StepDevicePart(unit, kPullPart, 0.0f, 1.0f, scale, kStepClamp);
}

}  // namespace velmora
