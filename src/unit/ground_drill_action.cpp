// Family-B action 14, the ground drill: an arm (part 1) swings down once
// the unit is charged and a deposit lies within the type's reach, the tool
// (part 2) extends when the deposit is within twice the tool length, and
// while working the drill pays energy each tick and takes from the
// deposits around it until the energy is used up; then it retracts.
//
// Two state words drive it: the requested state (4) that the conditions
// move on, and the shown state (5) that the parts follow. The arm and the
// tool stop at their ends; parts 3 and 4 spin (wrap) from the model scale
// to 1. The type gives reach, tool length, energy per working tick and the
// take amount (its four type parameters).
#include <algorithm>

#include "fort/fort.h"
#include "game/unit_type.h"
#include "unit/device_action_helpers.h"
#include "unit/family_a_helpers.h"
#include "unit/fort_unit.h"
#include "unit/unit_action_routines.h"
#include "unit/unit_signals.h"
#include "unit/unit_update.h"
#include "world/world_deposits.h"

namespace velmora {

namespace {

// State words.
enum : int {
    kDrArmRate = 0,
    kDrToolRate = 1,
    kDrBitSpin = 2,
    kDrHeadSpin = 3,
    kDrRequested = 4,
    kDrShown = 5,
};

enum : int { kArm = 1, kTool = 2, kBit = 3, kHead = 4 };

constexpr int kDrillSound = 109;
// The take reaches in full to half the tool length, and nothing past twice it.
constexpr float kTakeInner = 0.5f;
constexpr float kTakeOuter = 2.0f;

float Reach(const FortUnit* unit) { return unit->type ? unit->type->typeParams[0] : 0.0f; }
float ToolLength(const FortUnit* unit) { return unit->type ? unit->type->typeParams[1] : 0.0f; }
float EnergyPerTick(const FortUnit* unit) { return unit->type ? unit->type->typeParams[2] : 0.0f; }
float TakeAmount(const FortUnit* unit) { return unit->type ? float(unit->type->TypeParamBits(3)) : 0.0f; }

void Spin(FortUnit* unit, int part, int rateWord) {
    const float scale = ModelScale(unit);
    const float value = DevicePartValue(unit, part);
    // A part below the spin range starts at its foot.
    if (value < scale) SetDevicePart(unit, part, scale);
    StepDevicePart(unit, part, scale, 1.0f, SlotFloat(unit, rateWord), kStepWrap);
}

void SetParts(FortUnit* unit, float arm, float tool, float bit, float head) {
    SetDevicePart(unit, kArm, arm);
    SetDevicePart(unit, kTool, tool);
    SetDevicePart(unit, kBit, bit);
    SetDevicePart(unit, kHead, head);
}

// The requested state moves on with the charge and the deposit distance.
void Request(FortUnit* unit, float d) {
    int requested = SlotInt(unit, kDrRequested);
    int shown = SlotInt(unit, kDrShown);
    switch (requested) {
        case 0:
            SetDevicePart(unit, kBit, 0.0f);
            if (unit->energyLevel >= unit->energyCapacity && shown == 0) requested = 1;
            break;
        case 1:
            if (d < Reach(unit)) requested = shown = 2;
            break;
        case 2:
        case 3:
            if (shown == 3) requested = 3;
            if (d >= 2.0f * Reach(unit)) {
                requested = 0;
                shown = 1;
            } else if (d <= 2.0f * ToolLength(unit)) {
                requested = shown = 4;
            }
            break;
        case 4:
            if (shown == 5) {
                requested = 5;
                shown = 6;
            }
            break;
        default: {
            if (unit->local) {
                unit->energyLevel -= EnergyPerTick(unit);
                float point[3];
                FortUnitWorldPosition(unit, &point[0], &point[2]);
                point[1] = unit->fort ? unit->fort->height : 0.0f;
                const float tool = ToolLength(unit);
                TakeFromDeposits(point, TakeAmount(unit), kTakeInner * tool, kTakeOuter * tool);
            }
            if (unit->energyLevel <= 0.0f) {
                unit->energyLevel = std::max(0.0f, unit->energyLevel);
                requested = 0;
                shown = 1;
            }
            break;
        }
    }
    SetSlotInt(unit, kDrRequested, requested);
    SetSlotInt(unit, kDrShown, shown);
}

// The parts follow the shown state.
void Show(FortUnit* unit) {
    int shown = SlotInt(unit, kDrShown);
    switch (shown) {
        case 0:
            SetParts(unit, 0.0f, 0.0f, 0.0f, 0.0f);
            break;
        case 1:
            if (DevicePartValue(unit, kTool) <= 0.0f) {
                if (StepDevicePart(unit, kArm, 0.0f, 1.0f, -SlotFloat(unit, kDrArmRate), kStepClamp)) {
                    SetParts(unit, 0.0f, 0.0f, 0.0f, 0.0f);
                    shown = 0;
                }
            } else {
                PlayUnitSound(unit, kDrillSound);
                StepDevicePart(unit, kTool, 0.0f, 1.0f, -SlotFloat(unit, kDrToolRate), kStepClamp);
                SetDevicePart(unit, kArm, 1.0f);
                SetDevicePart(unit, kBit, 0.0f);
                Spin(unit, kHead, kDrHeadSpin);
            }
            break;
        case 2:
            if (StepDevicePart(unit, kArm, 0.0f, 1.0f, SlotFloat(unit, kDrArmRate), kStepClamp)) shown = 3;
            break;
        case 3:
            SetParts(unit, 1.0f, 0.0f, 0.0f, 0.0f);
            break;
        case 4:
            PlayUnitSound(unit, kDrillSound);
            SetDevicePart(unit, kArm, 1.0f);
            if (StepDevicePart(unit, kTool, 0.0f, 1.0f, SlotFloat(unit, kDrToolRate), kStepClamp)) shown = 5;
            Spin(unit, kHead, kDrHeadSpin);
            break;
        case 5:
            PlayUnitSound(unit, kDrillSound);
            SetDevicePart(unit, kArm, 1.0f);
            SetDevicePart(unit, kTool, 1.0f);
            SetDevicePart(unit, kBit, 0.0f);
            Spin(unit, kHead, kDrHeadSpin);
            break;
        default:
            PlayUnitSound(unit, kDrillSound);
            SetDevicePart(unit, kArm, 1.0f);
            SetDevicePart(unit, kTool, 1.0f);
            Spin(unit, kBit, kDrBitSpin);
            Spin(unit, kHead, kDrHeadSpin);
            break;
    }
    SetSlotInt(unit, kDrShown, shown);
}

}  // namespace

void StartGroundDrill(FortUnit* unit, int32_t, const float* params, int32_t) {
    if (!DeviceSlotOk(unit)) return;
    unit->actionUpdate[unit->actionSlot] = UpdateGroundDrill;
    const float scale = ModelScale(unit);
    for (int w = 0; w < 4; ++w) SetSlotFloat(unit, w, StartParam(params, w) * scale);
    SetParts(unit, 0.0f, 0.0f, 0.0f, 0.0f);
    SetSlotInt(unit, kDrRequested, 0);
    SetSlotInt(unit, kDrShown, 0);
}

void UpdateGroundDrill(FortUnit* unit) {
    if (!unit->fort) return;
    float x = 0.0f, z = 0.0f;
    FortUnitWorldPosition(unit, &x, &z);
    float d = kNoDepositDistance;
    NearestDeposit(x, z, &d);
    Request(unit, d);
    Show(unit);
}

}  // namespace velmora
