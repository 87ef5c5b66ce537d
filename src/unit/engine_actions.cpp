// The family-B actions that feed the unit's fortress: the shield (6), the
// thruster (7), the drive engine (8), the repair aid (9) and the boost
// engine (12). The power a unit adds is its strength (GetStrength).
#include <algorithm>
#include <cmath>

#include "fort/fort.h"
#include "game/hex_cells.h"
#include "game/player_view.h"
#include "game/unit_type.h"
#include "network/fort_net.h"
#include "platform/sound/game_sound.h"
#include "platform/trig/fast_trig.h"
#include "unit/action_slot.h"
#include "unit/engine_variants.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"
#include "unit/family_a_helpers.h"
#include "unit/unit_action_routines.h"
#include "unit/unit_signals.h"
#include "unit/unit_update.h"

namespace velmora {

namespace {

constexpr int kChannelFlags = 6;
constexpr int kChannelShield = 7;
constexpr int32_t kShieldChannelValue = 16;
constexpr uint32_t kSwitchedOff = 0x4;  // the unit's state word
constexpr uint8_t kTurnLeft = 1, kTurnRight = 2;
constexpr uint8_t kForward = 1, kBack = 2, kBoost = 4;
constexpr int kShieldDownSound = 209;
constexpr int kEngineLowSound = 210;
constexpr int kDriveSounds[2] = {95, 60};
constexpr int kBoostSound = 106;
constexpr int kThrusterSound = 75;
constexpr int kBoostTimer = 8;
constexpr uint32_t kBoostTicks = 10;
constexpr int kVariantPart = 6;
constexpr float kVariantPartRate = 0.05f;

void SetPart(FortUnit* unit, int part, float value) {
    if (float* p = UnitPart(unit, part)) *p = value;
}

void Step(FortUnit* unit, int part, float lower, float upper, float rate, int mode) {
    float* p = UnitPart(unit, part);
    if (!p) return;
    float value = *p;
    StepTowardTarget(unit, &value, part, lower, upper, &rate, mode);
}

bool SwitchedOff(const FortUnit* unit) { return (unit->stateWord & kSwitchedOff) != 0; }

bool FollowedByView(const Fort* fort) { return fort && CurrentPlayerView && CurrentPlayerView->followed == fort; }

// Decided flags sent on the running slot's channel, or read back on a copy.
void Exchange(FortUnit* unit, float* flags) {
    // Callers must use the flags only after this call: on a copy the values worked out locally are
    // replaced by those from the channel.
    if (unit->local) UnitChannel::SetFloats(unit, unit->actionSlot, flags);
    else UnitChannel::Get(unit, unit->actionSlot, flags);
}

float Power(const FortUnit* unit) { return unit->GetStrength(); }

// ---- engine parts (actions 8 and 12) ----
enum EngineWord : int {
    // Slot words of both engines. All but kEnEnough are fixed at the start; kEnEnough is the latch
    // carried from one update to the next.
    kEnCost = 0, kEnPartA = 1, kEnRateA = 2, kEnLowerA = 3, kEnUpperA = 4, kEnRestA = 5, kEnPartB = 6,
    kEnModeB = 7, kEnLowerB = 8, kEnUpperB = 9, kEnRestB = 10, kEnRateB = 11, kEnEnough = 12, kEnVariant = 13,
};

// Common start of both engines. flags equals the length of the float array the engine's update
// exchanges, 4 for the drive and 2 for the boost; the two must change together.
void StartEngine(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly, UnitUpdateRoutine update,
                 int flags) {
    if (!ActionSlotOk(unit)) return;
    InstallActionUpdate(unit, update);
    ClearActionWords(unit);
    SetSlotInt(unit, kEnVariant, variant);
    SetSlotFloat(unit, kEnCost, StartParam(params, 0));
    const bool known = variant >= 0 && variant < kEngineVariants;
    // An unknown variant gets part numbers of -1, so no part is found to move, yet cost and power
    // still work because neither comes from the record.
    const EngineRecord r = known ? kEngineVariantTable[variant] : EngineRecord{-1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0};
    SetSlotInt(unit, kEnPartA, r.partA);
    SetSlotFloat(unit, kEnRateA, r.rateA);
    SetSlotFloat(unit, kEnLowerA, ScaledPartValue(unit, r.lowerA));
    SetSlotFloat(unit, kEnUpperA, ScaledPartValue(unit, r.upperA));
    SetSlotFloat(unit, kEnRestA, ScaledPartValue(unit, r.restA));
    SetSlotInt(unit, kEnPartB, r.partB);
    SetSlotInt(unit, kEnModeB, r.endModeB);
    SetSlotFloat(unit, kEnLowerB, ScaledPartValue(unit, r.lowerB));
    SetSlotFloat(unit, kEnUpperB, ScaledPartValue(unit, r.upperB));
    SetSlotFloat(unit, kEnRestB, ScaledPartValue(unit, r.restB));
    SetSlotFloat(unit, kEnRateB, r.rateB);
    if (declareOnly != 0) UnitChannel::SetInt(unit, unit->actionSlot, kChannelFlags, flags);
}

void RunEngineParts(FortUnit* unit) {
    Step(unit, SlotInt(unit, kEnPartA), SlotFloat(unit, kEnLowerA), SlotFloat(unit, kEnUpperA),
         SlotFloat(unit, kEnRateA), kStepWrap);
    const int partB = SlotInt(unit, kEnPartB);
    const float lowerB = SlotFloat(unit, kEnLowerB);
    const float upperB = SlotFloat(unit, kEnUpperB);
    // Equal limits mean a fixed pose instead of a movement: variant 3 holds part 4 at the scaled
    // 500 while running, though its rate is 0.
    if (lowerB == upperB) SetPart(unit, partB, lowerB);
    else Step(unit, partB, lowerB, upperB, SlotFloat(unit, kEnRateB), SlotInt(unit, kEnModeB));
}

void RestEngineParts(FortUnit* unit) {
    SetPart(unit, SlotInt(unit, kEnPartA), SlotFloat(unit, kEnRestA));
    SetPart(unit, SlotInt(unit, kEnPartB), SlotFloat(unit, kEnRestB));
}

}  // namespace

// ---- 8: drive engine ----

void StartDriveEngine(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly) {
    StartEngine(unit, variant, params, declareOnly, UpdateDriveEngine, 4);
}

// Gathers the decisions as flags, exchanges them, then acts on the result, so a copy follows the
// owner's decisions. Energy and the fort's power sum change only where the unit is local.
void UpdateDriveEngine(FortUnit* unit) {
    Fort* fort = unit->fort;
    const float cost = SlotFloat(unit, kEnCost);
    const uint8_t command = fort ? fort->controlBits[1] : 0;
    // The last flag has hysteresis: starting needs half the capacity, but once kEnEnough is set
    // the engine goes on below that. With capacity 100 and cost 2 it starts at 50 and drops out
    // when a level of 1 or less is left.
    float flags[4] = {
        unit->energyLevel >= cost && !SwitchedOff(unit) ? 1.0f : 0.0f,
        (command & kForward) ? 1.0f : 0.0f,
        (command & kBack) ? 1.0f : 0.0f,
        (SlotInt(unit, kEnEnough) != 0 || unit->energyLevel >= 0.5f * unit->energyCapacity) ? 1.0f : 0.0f,
    };
    Exchange(unit, flags);
    const bool charged = flags[0] != 0.0f;
    const bool forward = flags[1] != 0.0f;
    const bool commanded = forward || flags[2] != 0.0f;
    bool enough = flags[3] != 0.0f;
    // Power counts as soon as the unit is charged and has enough, with or without a command; the
    // command decides only the energy spent, the sound and the movement.
    if (charged && enough && unit->local && fort) fort->tick.power.forward += Power(unit);
    const bool running = commanded && enough;
    if (running) {
        PlayFortSound(unit, kDriveSounds[SlotInt(unit, kEnVariant) != 0 ? 1 : 0]);
        if (unit->local) {
            unit->energyLevel -= cost;
            // The last payment may overshoot: 1.5 left at cost 2 gives -0.5, which becomes 0 and
            // ends the run. The local flag is cleared too, since the word is written again from it
            // below.
            if (unit->energyLevel < 0.0f) {
                unit->energyLevel = 0.0f;
                SetSlotInt(unit, kEnEnough, 0);
                enough = false;
            }
        }
        // Driving back costs the same energy, but the parts stay at rest.
        if (forward) RunEngineParts(unit);
        else RestEngineParts(unit);
    } else {
        RestEngineParts(unit);
    }
    if (SlotInt(unit, kEnVariant) == 1)
        Step(unit, kVariantPart, 0.0f, 1.0f, running ? kVariantPartRate : -kVariantPartRate, kStepClamp);
    const bool wasEnough = SlotInt(unit, kEnEnough) != 0;
    const bool nowEnough = enough && unit->energyLevel > 0.5f * cost;
    SetSlotInt(unit, kEnEnough, nowEnough ? 1 : 0);
    if (wasEnough && !nowEnough && FollowedByView(fort)) GameSound().PlaySoundClassDefault(kEngineLowSound);
}

// ---- 12: boost engine ----

void StartBoostEngine(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly) {
    StartEngine(unit, variant, params, declareOnly, UpdateBoostEngine, 2);
}

// A boost needs the command and a full store to begin, then runs on without the command until the
// level is below the cost. With capacity 100 and cost 30 it runs for three updates, 100 to 70 to
// 40 to 10, and stops on the fourth.
void UpdateBoostEngine(FortUnit* unit) {
    Fort* fort = unit->fort;
    const float cost = SlotFloat(unit, kEnCost);
    const uint8_t command = fort ? fort->controlBits[1] : 0;
    float flags[2] = {
        unit->energyLevel >= cost ? 1.0f : 0.0f,
        (SlotInt(unit, kEnEnough) != 0 || ((command & kBoost) && unit->energyLevel >= unit->energyCapacity)) ? 1.0f
                                                                                                              : 0.0f,
    };
    Exchange(unit, flags);
    const bool charged = flags[0] != 0.0f;
    const bool run = flags[1] != 0.0f;
    if (charged && unit->local && fort) fort->tick.power.boost += Power(unit);
    // The latch and the parts keep their state while switched off, so a boost interrupted this way
    // goes on afterwards if the charge still suffices.
    if (SwitchedOff(unit)) return;
    if (run && charged) {
        PlayFortSound(unit, kBoostSound);
        SetSlotInt(unit, kEnEnough, 1);
        if (fort && unit->local) fort->timers[kBoostTimer] = kBoostTicks;
        if (unit->local) unit->energyLevel = std::max(0.0f, unit->energyLevel - cost);
        RunEngineParts(unit);
    } else {
        SetSlotInt(unit, kEnEnough, 0);
        RestEngineParts(unit);
    }
}

// ---- 9: repair aid ----

void StartRepairAid(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly) {
    if (!ActionSlotOk(unit)) return;
    InstallActionUpdate(unit, UpdateRepairAid);
    ClearActionWords(unit);
    const bool known = variant >= 0 && variant < kRepairAidVariants;
    const RepairAidRecord r = known ? kRepairAidVariantTable[variant] : RepairAidRecord{-1, 0, 0, 0, 0};
    // The slot words here go by number: 0 cost, 1 part, 2 lower, 3 upper, 4 rest, 5 step rate, 6
    // weight kind. The rate comes from the second parameter, not from the variant's record.
    SetSlotFloat(unit, 0, StartParam(params, 0));
    SetSlotInt(unit, 1, r.part);
    SetSlotFloat(unit, 2, ScaledPartValue(unit, r.lower));
    SetSlotFloat(unit, 3, ScaledPartValue(unit, r.upper));
    SetSlotFloat(unit, 4, ScaledPartValue(unit, r.rest));
    SetSlotFloat(unit, 5, StartParam(params, 1));
    SetSlotInt(unit, 6, int32_t(r.weightKind));
    if (declareOnly != 0) UnitChannel::SetInt(unit, unit->actionSlot, kChannelFlags, 2);
}

void UpdateRepairAid(FortUnit* unit) {
    Fort* fort = unit->fort;
    int needing = 0;
    // Counts the units in need across the whole fort. A missing fort or list gives 0, which leaves
    // a local aid idle.
    for (int i = 0; fort && fort->units && i < fort->units->count; ++i)
        needing += (static_cast<const FortUnit*>(fort->units->data[i])->stateFlags & kUnitStateNeedsRepair) != 0;
    const float cost = SlotFloat(unit, 0);
    float flags[2] = {unit->energyLevel >= cost ? 1.0f : 0.0f, needing > 0 ? 1.0f : 0.0f};
    Exchange(unit, flags);
    const int part = SlotInt(unit, 1);
    // Both charge and a unit in need are required; otherwise the part rests and no energy is
    // spent.
    if (flags[0] == 0.0f || flags[1] == 0.0f) {
        SetPart(unit, part, SlotFloat(unit, 4));
        return;
    }
    if (unit->local && fort) {
        unit->energyLevel -= cost;
        const int kind = SlotInt(unit, 6);
        // Kind 1 feeds weight 0, kind 2 weight 1, and any other kind, such as the 0 of an unknown
        // variant, weight 2.
        fort->repairWeights[kind == 1 ? 0 : kind == 2 ? 1 : 2] += Power(unit);
    }
    Step(unit, part, SlotFloat(unit, 2), SlotFloat(unit, 3), SlotFloat(unit, 5), kStepWrap);
}

// ---- 6: shield ----

enum ShieldWord : int {
    // kShUp is the latch, kShGlowing and kShLeft time the glow after a hit, and kShHits is a
    // running count by which copies learn of hits.
    kShStay = 0, kShPart = 1, kShOn = 2, kShOff = 3, kShGlowing = 4, kShUp = 5, kShHold = 6, kShLeft = 7,
    kShHits = 8, kShVariant = 9,
};

void StartShield(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly) {
    if (!ActionSlotOk(unit)) return;
    InstallActionUpdate(unit, UpdateShield);
    ClearActionWords(unit);
    const bool known = variant >= 0 && variant < kShieldVariants;
    const ShieldRecord r = known ? kShieldVariantTable[variant] : ShieldRecord{-1, 0, 0, 0};
    SetSlotInt(unit, kShVariant, variant);
    SetSlotFloat(unit, kShStay, StartParam(params, 0));
    // The absorb parameters: energy to absorbed damage, and the band of
    // squared speeds the shield stops.
    unit->shield.factor = StartParam(params, 1);
    unit->shield.bandLow = StartParam(params, 2);
    unit->shield.bandHigh = StartParam(params, 3);
    unit->shield.on = unit->shield.absorbed = 0;
    SetSlotInt(unit, kShPart, r.part);
    SetSlotFloat(unit, kShOn, ScaledPartValue(unit, r.onValue));
    SetSlotFloat(unit, kShOff, ScaledPartValue(unit, r.offValue));
    SetSlotInt(unit, kShHold, int32_t(r.holdTicks));
    SetPart(unit, r.part, SlotFloat(unit, kShOn));
    if (declareOnly != 0) UnitChannel::SetInt(unit, unit->actionSlot, kChannelShield, kShieldChannelValue);
}

// The order matters: find out whether something hit since the last update, decide from the old
// latch, send the state, then renew the latch. When the level runs out, the shield therefore still
// counts as on for this update and goes off on the next.
void UpdateShield(FortUnit* unit) {
    bool hit;
    if (unit->local) {
        hit = unit->shield.absorbed != 0;
    } else {
        float received[2] = {0.0f, float(SlotInt(unit, kShHits))};
        UnitChannel::Get(unit, unit->actionSlot, received);
        unit->energyLevel = received[0] * unit->energyCapacity;
        // A copy sees a hit as a changed count, so several hits between two updates give one glow.
        hit = int32_t(received[1]) != SlotInt(unit, kShHits);
        SetSlotInt(unit, kShHits, int32_t(received[1]));
    }
    const float stay = SlotFloat(unit, kShStay);
    // Raising the shield takes the full stay level, keeping it up only more than a hundredth of
    // that. With stay 50 it comes up at 50, drops at 0.5 or less, and must then climb back to 50.
    const bool active = SlotInt(unit, kShUp) != 0 || stay <= unit->energyLevel;
    const int part = SlotInt(unit, kShPart);
    unit->shield.on = 0;
    if (active && !hit) {
        if (SlotInt(unit, kShGlowing)) {
            // Updates without a hit use up the glow: a hold of 10 turns the part off on the tenth.
            SetSlotInt(unit, kShLeft, SlotInt(unit, kShLeft) - 1);
            if (SlotInt(unit, kShLeft) <= 0) {
                SetSlotInt(unit, kShGlowing, 0);
                SetPart(unit, part, SlotFloat(unit, kShOff));
            }
        }
        unit->shield.on = 1;
    } else if (active) {
        // Only the owner counts; a copy has already taken over the received count above.
        if (unit->local) SetSlotInt(unit, kShHits, SlotInt(unit, kShHits) + 1);
        SetSlotInt(unit, kShGlowing, 1);
        SetPart(unit, part, SlotFloat(unit, kShOn));
        SetSlotInt(unit, kShLeft, SlotInt(unit, kShHold));
        unit->shield.on = 1;
    } else {
        SetSlotInt(unit, kShGlowing, 0);
        SetPart(unit, part, SlotFloat(unit, kShOff));
    }
    // Cleared once read, or the same damage would count as a new hit on the next update.
    unit->shield.absorbed = 0;
    if (unit->local) {
        // The level goes out as a fraction of capacity, which the copy multiplies back; a capacity
        // of 0 sends 0 instead of dividing.
        const float values[2] = {unit->energyCapacity > 0.0f ? unit->energyLevel / unit->energyCapacity : 0.0f,
                                 float(SlotInt(unit, kShHits))};
        UnitChannel::SetFloats(unit, unit->actionSlot, values);
    }
    const bool wasUp = SlotInt(unit, kShUp) != 0;
    const bool up = active && unit->energyLevel > 0.01f * stay;
    SetSlotInt(unit, kShUp, up ? 1 : 0);
    if (wasUp && !up && FollowedByView(unit->fort)) GameSound().PlaySoundClassDefault(kShieldDownSound);
}

// ---- 7: thruster ----

namespace {

enum ThrusterWord : int {
    kThCost = 0, kThNozzle = 1, kThLeft = 2, kThRight = 3, kThSwivel = 4, kThThrust = 5, kThFlame = 6,
    kThFlameRate = 7, kThFlameLower = 9, kThFlameUpper = 10, kThFlameRest = 11, kThGlow = 12, kThGlowOn = 13,
    kThGlowRest = 14,
};

// Brings a value into [0, 1): -0.25 becomes 0.75. A tiny negative can round up to exactly 1 after
// the subtraction, which the last test turns into 0.
float Wrap01(float v) {
    v -= std::floor(v);
    return v >= 1.0f ? 0.0f : v;
}

// Moves the nozzle toward the target on the [0, 1) circle the shorter way,
// snapping when within one step.
float Swivel(float value, float target, float step) {
    // From 0.9 to 0.1 the raw difference is -0.8; taking off the rounded -1 leaves 0.2, so the
    // nozzle goes forward through 0, first to 0.95 at a step of 0.05.
    float d = target - value;
    d -= std::round(d);  // the shorter way round: -0.5..0.5
    if (std::fabs(d) <= step) return Wrap01(target);
    return Wrap01(value + (d > 0.0f ? step : -step));
}

}  // namespace

void StartThruster(FortUnit* unit, int32_t variant, const float* params, int32_t declareOnly) {
    if (!ActionSlotOk(unit)) return;
    InstallActionUpdate(unit, UpdateThruster);
    ClearActionWords(unit);
    const bool known = variant >= 0 && variant < kThrusterVariants;
    const ThrusterRecord r = known ? kThrusterVariantTable[variant] : ThrusterRecord{-1, -1, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0};
    const float scale = ModelScale(unit);
    SetSlotFloat(unit, kThCost, StartParam(params, 0));
    SetSlotInt(unit, kThNozzle, r.nozzlePart);
    SetSlotInt(unit, kThFlame, r.flamePart);
    SetSlotFloat(unit, kThSwivel, StartParam(params, 1) * scale);
    const float distance = unit->at.InGrid() ? HexDistanceTable[unit->at.Index()] : 0.0f;
    // Thrust grows with the distance from the centre but has the fourth parameter as its floor:
    // distance 3 and factor 0.5 give 1.5, or 2 if the floor is 2. Outside the grid the distance is
    // 0.
    SetSlotFloat(unit, kThThrust, std::max(distance * StartParam(params, 2), StartParam(params, 3)));
    SetSlotFloat(unit, kThFlameRate, r.flameRate * scale);
    SetSlotFloat(unit, kThFlameLower, ScaledPartValue(unit, r.flameLower));
    SetSlotFloat(unit, kThFlameUpper, ScaledPartValue(unit, r.flameUpper));
    SetSlotFloat(unit, kThFlameRest, ScaledPartValue(unit, r.flameRest));
    SetSlotInt(unit, kThGlow, r.glowPart);
    SetSlotFloat(unit, kThGlowOn, ScaledPartValue(unit, r.glowOn));
    SetSlotFloat(unit, kThGlowRest, ScaledPartValue(unit, r.glowRest));
    SetPart(unit, r.glowPart, SlotFloat(unit, kThGlowRest));
    // The nozzle's arc, from the bearing of the unit's hex from the centre.
    const HexCentre c = HexCellCentre(unit->at);
    const float b = FastAtan2(c.x, c.z);
    // Taking the unit's own turn off the bearing makes the arc relative to the model. Its ends
    // then lie a quarter turn to either side, as fractions of a turn.
    const float turn = r.angleOffset + unit->facing + (unit->type ? unit->type->modelAngleOffset : 0.0f);
    float left = Wrap01((b + kHalfPi - turn) / kTwoPi);
    float right = Wrap01((b - kHalfPi - turn) / kTwoPi);
    if (r.reverse) {
        left = 1.0f - left;
        right = 1.0f - right;
    }
    // Keeps right below left so that their mean falls inside the arc. Bearing and turn of 0 give
    // 0.25 and 0.75; right becomes -0.25 and the mean 0, where 0.5 would point the opposite way.
    if (left < right) right -= 1.0f;
    SetSlotFloat(unit, kThLeft, left);
    SetSlotFloat(unit, kThRight, right);
    SetPart(unit, r.flamePart, SlotFloat(unit, kThFlameRest));
    SetPart(unit, r.nozzlePart, 0.0f);
    if (declareOnly != 0) UnitChannel::SetInt(unit, unit->actionSlot, kChannelFlags, 3);
}

void UpdateThruster(FortUnit* unit) {
    Fort* fort = unit->fort;
    const float cost = SlotFloat(unit, kThCost);
    const uint8_t steer = fort ? fort->controlBits[0] : 0;
    float flags[3] = {unit->energyLevel >= cost ? 1.0f : 0.0f, (steer & kTurnLeft) ? 1.0f : 0.0f,
                      (steer & kTurnRight) ? 1.0f : 0.0f};
    Exchange(unit, flags);
    const bool charged = flags[0] != 0.0f;
    const bool left = flags[1] != 0.0f;
    const bool right = flags[2] != 0.0f;
    // A charged thruster counts toward the fort's turning power even without a steering command.
    if (charged && unit->local && fort && !SwitchedOff(unit)) {
        fort->tick.power.turn += Power(unit) * SlotFloat(unit, kThThrust);
        ++fort->tick.power.thrustUnits;
    }
    const float leftEnd = SlotFloat(unit, kThLeft);
    const float rightEnd = SlotFloat(unit, kThRight);
    float target = 0.5f * (leftEnd + rightEnd);
    if (left || right) {
        if (unit->local) PlayFortSound(unit, kThrusterSound);
        // Left wins when both bits are set; without steering the nozzle returns to the middle of
        // the arc.
        target = left ? leftEnd : rightEnd;
    }
    // The target is wrapped because the right end and the middle may be negative.
    if (float* nozzle = UnitPart(unit, SlotInt(unit, kThNozzle)))
        *nozzle = Swivel(Wrap01(*nozzle), Wrap01(target), SlotFloat(unit, kThSwivel));
    const int flame = SlotInt(unit, kThFlame);
    const int glow = SlotInt(unit, kThGlow);
    if (left || right) {
        if (unit->local) unit->energyLevel -= cost;
        Step(unit, flame, SlotFloat(unit, kThFlameLower), SlotFloat(unit, kThFlameUpper), SlotFloat(unit, kThFlameRate),
             kStepWrap);
        SetPart(unit, glow, SlotFloat(unit, kThGlowOn));
    } else {
        SetPart(unit, flame, SlotFloat(unit, kThFlameRest));
        SetPart(unit, glow, SlotFloat(unit, kThGlowRest));
    }
}

}  // namespace velmora
