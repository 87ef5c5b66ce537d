// The family-A fortress devices: the repair pulse (1), the stop field (5),
// the turn engines (7, 8), the brake (9), the fortress effect (10), the
// resource drain (12) and the shield effect (18). All run in slot 7.
#include <algorithm>
#include <cmath>

#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "fort/fort_builder.h"
#include "game/unit_type.h"
#include "network/fort_net.h"
#include "platform/base/trunc_to_int.h"
#include "platform/trig/fast_trig.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"
#include "unit/device_action_helpers.h"
#include "unit/family_a_helpers.h"
#include "unit/unit_action_routines.h"
#include "unit/unit_actions.h"
#include "unit/unit_signals.h"
#include "unit/unit_update.h"

namespace velmora {

namespace {

constexpr int kRepairPart = 1;
constexpr int kRepairSound = 82;
constexpr int kStopHold = 8;
// Braking runs for 30 updates whose shares add up to the whole starting velocity; the fade that
// follows takes about 60 updates.
constexpr int kBrakeTicks = 30;
constexpr float kBrakeFade = 1.0f / 60.0f;
constexpr int kEffectSound = 72;
constexpr uint32_t kEffectKindFlags[2] = {0x100, 0x1};
constexpr int kDrainPeriod = 50;
constexpr uint32_t kDrainRuns = 0x2;
constexpr int kShieldSounds[2] = {76, 90};
constexpr uint32_t kShieldKindFlags[2] = {0x10, 0x4};

}  // namespace

// ---- 1: repair pulse ----

void StartFortRepair(FortUnit* unit, int32_t, const float* params, int32_t declareOnly) {
    // Word 1 holds the part's step, word 2 the cost of one pulse, word 3 the value at which the
    // part wraps and word 4 what each unit is given. Word 4 is worked out only here: params 1 and
    // 2 of 100 and 2 with four units give 100 / 4 * 2 = 50, and it stays 50 if the number of units
    // changes while the device runs.
    if (!DeviceSlotOk(unit)) return;
    ArmOrDeclareDevice(unit, UpdateFortRepair, declareOnly, kDeviceChannelFlags);
    SetSlotInt(unit, 0, kRepairPart);
    SetSlotFloat(unit, 1, StartParam(params, 0));
    SetSlotFloat(unit, 2, StartParam(params, 1));
    // A fortress without units shares among one.
    SetSlotFloat(unit, 4, StartParam(params, 1) / float(std::max(1, FortUnitCount(unit->fort))) * StartParam(params, 2));
    SetSlotFloat(unit, 3, 30.0f * ModelScale(unit));
    SetDevicePart(unit, kRepairPart, 0.0f);
}

void UpdateFortRepair(FortUnit* unit) {
    const float cost = SlotFloat(unit, 2);
    if (!DeviceCharged(unit, unit->energyLevel >= cost)) {
        SetDevicePart(unit, kRepairPart, 0.0f);
        EndRunningSlot(unit);
        return;
    }
    StepDevicePart(unit, kRepairPart, 0.0f, SlotFloat(unit, 3), SlotFloat(unit, 1), kStepWrap);
    // The part moves on every machine, but only the one where the unit is local repairs and pays.
    if (!unit->local || !unit->fort) return;
    PlayUnitSound(unit, kRepairSound);
    Fort* fort = unit->fort;
    for (int i = 0; i < FortUnitCount(fort); ++i)
        FortUnitAt(fort, i)->Repair(SlotFloat(unit, 4), 0);
    // The cost is taken once per update however many units were repaired, which is why the share
    // was divided by their number.
    unit->energyLevel -= cost;
}

// ---- 5: stop field ----

void StartStopField(FortUnit* unit, int32_t, const float* params, int32_t declareOnly) {
    if (!DeviceSlotOk(unit)) return;
    ArmOrDeclareDevice(unit, UpdateStopField, declareOnly, kDeviceChannelFlags);
    SetSlotFloat(unit, 0, StartParam(params, 0));
    SetSlotFloat(unit, 1, StartParam(params, 1));
}

// Word 0 is the cost of an update and word 1 the reach. While charged, part 3 cycles from 0 to 1
// and part 5 climbs to 1 and stays there; without charge both go back to 0 before the device ends.
void UpdateStopField(FortUnit* unit) {
    const float cost = SlotFloat(unit, 0);
    if (!DeviceCharged(unit, unit->energyLevel >= cost)) {
        SetDevicePart(unit, 3, 0.0f);
        SetDevicePart(unit, 5, 0.0f);
        EndFamilyA(unit);
        return;
    }
    const float scale = ModelScale(unit);
    StepDevicePart(unit, 3, 0.0f, 1.0f, scale, kStepWrap);
    StepDevicePart(unit, 5, DevicePartValue(unit, 5), 1.0f, scale, kStepClamp);
    if (!unit->local || !unit->fort) return;
    unit->energyLevel -= cost;
    float ux = 0.0f, uz = 0.0f;
    FortUnitWorldPosition(unit, &ux, &uz);
    for (Fort* f = TheFortList.first; f; f = f->next) {
        const float d = std::sqrt((f->x - ux) * (f->x - ux) + (f->z - uz) * (f->z - uz));
        // The reach is measured to the edge of the bounding circle, not to the centre: with a
        // reach of 50, a fortress 60 away with a radius of 12 is caught, as 60 - 12 = 48.
        if (d - f->boundingRadius > SlotFloat(unit, 1)) continue;
        // The hold is set to the same value on each charged update, so it does not add up while a
        // fortress stays in reach.
        f->tick.flightHold = kStopHold;
        f->velocityX = f->velocityZ = 0.0f;
        f->turnRate = 0.0f;
    }
}

// ---- 7, 8: turn engines ----

namespace {

// The update takes its cost from word 7, the part from word 8 and the steering gain from word 3:
// params 1 and 3 of 0.25 and 2 give 0.5. The step (word 9) and the wrap value (word 10) both grow
// with the model scale, so a cycle takes equally long at any size.
void StartTurnEngine(FortUnit* unit, const float* params, int32_t declareOnly, int part, float reach) {
    if (!DeviceSlotOk(unit)) return;
    ArmOrDeclareDevice(unit, UpdateTurnEngine, declareOnly, kDeviceChannelFlags);
    const float gain = StartParam(params, 3);
    SetSlotFloat(unit, 7, StartParam(params, 0));
    SetSlotFloat(unit, 3, StartParam(params, 1) * gain);
    SetSlotFloat(unit, 4, (1.0f - StartParam(params, 1)) * gain);
    SetSlotFloat(unit, 5, StartParam(params, 2) * gain);
    SetSlotFloat(unit, 6, (1.0f - StartParam(params, 2)) * gain);
    const float scale = ModelScale(unit);
    SetSlotFloat(unit, 9, scale);
    SetSlotInt(unit, 8, part);
    SetSlotFloat(unit, 10, reach * scale);
    SetDevicePart(unit, part, 1.0f);
}

}  // namespace

void StartTurnEngineA(FortUnit* unit, int32_t, const float* params, int32_t declareOnly) {
    StartTurnEngine(unit, params, declareOnly, 16, 4.0f);
}

void StartTurnEngineB(FortUnit* unit, int32_t, const float* params, int32_t declareOnly) {
    StartTurnEngine(unit, params, declareOnly, 2, 5.0f);
}

void UpdateTurnEngine(FortUnit* unit) {
    const int part = SlotInt(unit, 8);
    bool running;
    // The cost comes off before the test, unlike in the repair pulse: a level of 5 with a cost of
    // 5 leaves 0 and still runs, while a level of 3 leaves -2, stops the engine and is set back to
    // 0.
    if (unit->local) unit->energyLevel -= SlotFloat(unit, 7);
    running = DeviceCharged(unit, unit->energyLevel >= 0.0f);
    if (!running) {
        if (unit->local) unit->energyLevel = 0.0f;
        SetDevicePart(unit, part, 1.0f);
        EndFamilyA(unit);
        return;
    }
    StepDevicePart(unit, part, 0.0f, SlotFloat(unit, 10), SlotFloat(unit, 9), kStepWrap);
    if (!unit->local || !unit->fort) return;
    // Word 1 is the heading the engine turns the fortress toward (negated).
    float e = SlotFloat(unit, 1) + unit->fort->heading;
    WrapAngle(e);
    // With the target stored negated, e is the heading error: a target of 1.0 is held as -1.0, and
    // a heading of 1.2 gives 0.2. The turn rate drops by the gain times this error, which pulls
    // the heading back toward the target.
    unit->fort->turnRate -= SlotFloat(unit, 3) * e;
}

// ---- 9: brake ----

void StartBrake(FortUnit* unit, int32_t, const float*, int32_t declareOnly) {
    if (!DeviceSlotOk(unit)) return;
    ArmOrDeclareDevice(unit, UpdateBrake, declareOnly, kDeviceChannelFlags);
    // A declaration stops here, so only a real start resets the phase and counter and stores the
    // velocity that the update removes share by share.
    if (declareOnly != 0) return;
    SetSlotInt(unit, 0, 0);
    SetSlotInt(unit, 1, 0);
    if (Fort* fort = unit->fort) {
        fort->turnRate = 0.0f;
        SetSlotFloat(unit, 3, fort->velocityX);
        SetSlotFloat(unit, 4, fort->velocityZ);
    }
}

// Word 0 is the phase: 0 brakes, 1 fades the part values, 2 ends the device. Where the unit is not
// local the same phases run for the part values, but the fortress's movement is left alone.
void UpdateBrake(FortUnit* unit) {
    Fort* fort = unit->fort;
    const bool here = unit->local && fort;
    switch (SlotInt(unit, 0)) {
        case 0: {
            // The counter starts at 0 and is raised to 1 here, so the smallest share, 2^-29, is
            // used twice. That makes the sum exact: 2^-29 + 2^-29 + 2^-28 + ... + 1/4 + 1/2 = 1.
            // Braking is slight at first, and half of the starting velocity goes in the last of
            // these 30 updates.
            const int n = std::max(1, SlotInt(unit, 1));
            if (n < kBrakeTicks) {
                const float share = std::ldexp(1.0f, -(kBrakeTicks - n));
                unit->partValues[0] += share;
                if (here) {
                    fort->turnRate = 0.0f;
                    fort->velocityX -= SlotFloat(unit, 3) * share;
                    fort->velocityZ -= SlotFloat(unit, 4) * share;
                }
            } else {
                if (here) fort->turnRate = fort->velocityX = fort->velocityZ = 0.0f;
                unit->partValues[0] = 1.0f;
                SetSlotInt(unit, 0, 1);
            }
            break;
        }
        case 1:
            unit->partValues[0] -= kBrakeFade;
            if (unit->partValues[0] <= 0.0f) {
                unit->partValues[0] = 0.0f;
                SetSlotInt(unit, 0, 2);
            }
            break;
        default:
            EndFamilyA(unit);
            break;
    }
    SetSlotInt(unit, 1, SlotInt(unit, 1) + 1);
    unit->partValues[3] = unit->partValues[0];
}

// ---- 10: fortress effect (a toggle) ----

void StartFortEffect(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly) {
    if (!DeviceSlotOk(unit)) return;
    // A second start while the effect runs switches it off. Words 1 and 2 still name the parts of
    // the running effect here, so this has to come before they are written below.
    if (unit->actionUpdate[unit->actionSlot]) {
        unit->actionUpdate[unit->actionSlot] = nullptr;
        SetDevicePart(unit, SlotInt(unit, 1), 0.0f);
        SetDevicePart(unit, SlotInt(unit, 2), 0.0f);
        return;
    }
    ArmOrDeclareDevice(unit, UpdateFortEffect, declareOnly, kDeviceChannelFlags);
    if (declareOnly == 0) {
        if (unit->local) PlayFortSound(unit, kEffectSound);
    } else {
        SetSlotInt(unit, 4, 0);
    }
    SetSlotFloat(unit, 0, StartParam(params, 0));
    SetSlotInt(unit, 1, TruncToInt(StartParam(params, 1)));
    SetSlotInt(unit, 2, TruncToInt(StartParam(params, 2)));
    SetSlotFloat(unit, 5, StartParam(params, 3));
    SetSlotInt(unit, 3, variant);
    unit->actionFlags |= kActionIdle;
}

void UpdateFortEffect(FortUnit* unit) {
    // Word 4 remembers that the effect is running, which gives two limits. With a cost of 2 and a
    // starting level of 50 in word 5, it begins only at 50 or more, keeps going until the level is
    // below 2, and then needs 50 again.
    const bool running = SlotInt(unit, 4) != 0 || unit->energyLevel >= SlotFloat(unit, 5);
    SetSlotInt(unit, 4, running ? 1 : 0);
    if (!running) {
        EndFamilyA(unit);
        return;
    }
    const int part = SlotInt(unit, 1);
    const float cost = SlotFloat(unit, 0);
    if (unit->energyLevel >= cost) {
        StepDevicePart(unit, part, 0.0f, 1.0f, ModelScale(unit), kStepWrap);
        const int variant = SlotInt(unit, 3);
        if (unit->fort && (variant == 0 || variant == 1)) unit->fort->kindFlags |= kEffectKindFlags[variant];
        if (unit->local) unit->energyLevel -= cost;
    } else {
        SetDevicePart(unit, part, 0.0f);
        SetSlotInt(unit, 4, 0);
        EndRunningSlot(unit);
    }
    // This follows both branches, so the second part copies the first one's movement and also its
    // return to 0.
    SetDevicePart(unit, SlotInt(unit, 2), DevicePartValue(unit, part));
}

// ---- 12: resource drain (a toggle) ----

namespace {

int DrainPart(const FortUnit* unit, int word) { return TruncToInt(SlotFloat(unit, word)); }

void DrainOff(FortUnit* unit) {
    unit->actionUpdate[unit->actionSlot] = nullptr;
    const float rest = SlotFloat(unit, 1);
    SetDevicePart(unit, DrainPart(unit, 0), rest);
    // In variant 1 word 4 holds a part number; otherwise it is the countdown to the next ore and
    // must not be used as a part.
    if (SlotInt(unit, 5) == 1) SetDevicePart(unit, DrainPart(unit, 4), rest);
    else if (unit->local) unit->effectFlags &= ~kDrainRuns;
}

}  // namespace

void StartResourceDrain(FortUnit* unit, int32_t variant, const float*, int32_t declareOnly) {
    if (!DeviceSlotOk(unit)) return;
    if (unit->actionUpdate[unit->actionSlot]) {
        DrainOff(unit);
        return;
    }
    if (declareOnly != 0) {
        UnitChannel::SetInt(unit, unit->actionSlot, kDeviceChannelFlags, 0);
        return;
    }
    unit->actionUpdate[unit->actionSlot] = UpdateResourceDrain;
    SetSlotInt(unit, 5, variant);
    SetSlotFloat(unit, 4, 0.0f);
    unit->actionFlags |= kActionIdle;
    if (variant == 0 && unit->local) unit->effectFlags |= kDrainRuns;
    SetSlotFloat(unit, 0, 1.0f);
    SetSlotFloat(unit, 1, ScaledPartValue(unit, 0.0f));
    SetSlotFloat(unit, 2, ScaledPartValue(unit, 1000.0f));
    SetSlotFloat(unit, 3, ScaledPartValue(unit, 1.0f));
    if (variant == 1) SetSlotFloat(unit, 4, 3.0f);
}

void UpdateResourceDrain(FortUnit* unit) {
    const int part = DrainPart(unit, 0);
    StepDevicePart(unit, part, SlotFloat(unit, 1), SlotFloat(unit, 2), SlotFloat(unit, 3), kStepWrap);
    if (SlotInt(unit, 5) != 1) {
        if (!unit->local) return;
        // The first step goes from 0 to -1 and takes one ore at once; the count then restarts at
        // 50, so the next ore goes 50 updates later. While TheFortBuilder is set the count runs on
        // but no ore is taken.
        SetSlotFloat(unit, 4, SlotFloat(unit, 4) - 1.0f);
        if (SlotFloat(unit, 4) <= 0.0f) {
            if (!TheFortBuilder && unit->fort) unit->fort->ore -= 1.0f;
            SetSlotFloat(unit, 4, float(kDrainPeriod));
        }
        return;
    }
    SetDevicePart(unit, DrainPart(unit, 4), DevicePartValue(unit, part));
    // A level of 10 and a threshold of 4 leave 6, then 2, then -2, which is set to 0 and switches
    // the device off; reaching exactly 0 does so too.
    unit->energyLevel -= unit->shotEnergyThreshold;
    if (unit->energyLevel <= 0.0f) {
        unit->energyLevel = 0.0f;
        DrainOff(unit);
    }
}

// ---- 18: shield effect ----

void StartShieldEffect(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly) {
    if (!DeviceSlotOk(unit)) return;
    ArmOrDeclareDevice(unit, UpdateShieldEffect, declareOnly, kDeviceChannelFlags);
    if (declareOnly == 0 && unit->local && (variant == 0 || variant == 1)) PlayFortSound(unit, kShieldSounds[variant]);
    const float scale = ModelScale(unit);
    SetSlotFloat(unit, 0, StartParam(params, 0));
    SetSlotInt(unit, 1, TruncToInt(StartParam(params, 1)));
    SetSlotFloat(unit, 2, StartParam(params, 2) * scale);
    SetSlotFloat(unit, 4, StartParam(params, 3) * scale);
    SetSlotInt(unit, 3, variant);
}

void UpdateShieldEffect(FortUnit* unit) {
    const int variant = SlotInt(unit, 3) == 1 ? 1 : 0;
    // Set before the charge test, so uncharged updates mark the fortress as well, for as long as
    // the device has not ended.
    if (unit->fort) unit->fort->kindFlags |= kShieldKindFlags[variant];
    const int part = SlotInt(unit, 1);
    const float cost = SlotFloat(unit, 0);
    const bool charged = DeviceCharged(unit, unit->energyLevel >= cost);
    if (variant == 0) {
        if (charged) {
            if (unit->local) unit->energyLevel -= cost;
            StepDevicePart(unit, part, 0.0f, 1.0f, SlotFloat(unit, 2), kStepWrap);
        } else {
            SetDevicePart(unit, part, 0.0f);
            if (unit->local) unit->energyLevel = 0.0f;
            EndFamilyA(unit);
        }
        return;
    }
    if (charged) {
        if (unit->local) unit->energyLevel -= cost;
        SetDevicePart(unit, part, 1.0f);
        SetDevicePart(unit, 1, 1.0f);
        SetSlotFloat(unit, 5, 1.0f);
        return;
    }
    // Charged updates hold word 5 at 1. Without charge it falls toward 0 at the rate in word 4,
    // while the main part drops to 0 at once. The device ends only when word 5 reaches 0, so
    // charge regained before that sets it back to 1.
    float glow = SlotFloat(unit, 5);
    float rate = -SlotFloat(unit, 4);
    StepTowardTarget(unit, &glow, -1, 0.0f, 1.0f, &rate, kStepClamp);
    SetSlotFloat(unit, 5, glow);
    if (unit->local) unit->energyLevel = 0.0f;
    SetDevicePart(unit, part, 0.0f);
    if (glow == 0.0f) EndFamilyA(unit);
}

}  // namespace velmora
