/*
 * Turns a unit's state into numbers that its actions can follow, and carries out the effects those
 * actions trigger. UnitSignal checks the selector's class first and then reads energy, reload,
 * stock, distance or flags from the unit; ApplyUnitEffect goes the other way and changes the unit
 * or its fortress. Both lean on the running slot, reached through actionSlot and actionState,
 * which the unit's update sets before it calls an action routine. Effects that touch state words
 * therefore have to run from inside such a routine. Many effects act only where the unit is local,
 * while a few run on every machine.
 */
#include "unit/unit_signals.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "fort/fort.h"
#include "fort/hex_damage.h"
#include "fort/fort_builder.h"
#include "game/game_clock.h"
#include "game/unit_type.h"
#include "platform/sound/game_sound.h"
#include "platform/trig/fast_trig.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "unit/unit_actions.h"
#include "unit/unit_update.h"

namespace velmora {

namespace {

constexpr float kNoObjectDistanceSq = 1e8f;
constexpr float kBearingOffset = 0.3888889f * kPi;
constexpr int kOreHungryClass = 44;
constexpr int kQuakeSound = 41;
constexpr float kQuakeKnock = 10000.0f;
constexpr int kQuakeProofClass = 107;

// Only a rate of exactly 0 is caught; the result is not limited, so it can exceed 1.
float Ratio(float value, float rate) { return rate != 0.0f ? value / rate : 0.0f; }

bool Dormant(const FortUnit* u) { return u->underConstruction != 0 || u->disableCountdowns[0] != 0; }

float Flow(const FortUnit* u, int selector) {
    // A unit being built or disabled reads 0 on all four flow signals, whatever its stored values
    // say.
    if (Dormant(u)) return 0.0f;
    switch (selector) {
        case 0:
            return Ratio(u->chargeIntake, u->rampedValues[kRampChargeRate]);
        case 1:
            return Ratio(u->demandIntake, u->rampedValues[kRampDemandRate]);
        case 2:
            return Ratio(u->chargeIntake + u->demandIntake, u->energyCapacity);
        default: {
            // The type's first generation entry is the healthy value. With 50 healthy and a ramped
            // 25 the signal is 0.5, or 0.005 while idle.
            const float healthy = u->type ? u->type->generation[0] : 0.0f;
            const float now = u->rampedValues[kRampGeneration] * ((u->actionFlags & kActionIdle) ? 0.01f : 1.0f);
            return Ratio(now, healthy);
        }
    }
}

float FullEnergyValue(const FortUnit* u) { return u->type ? u->type->energyPerShot[0] : 0.0f; }

float ReadySignal(const FortUnit* u) {
    const float reloadTime = u->rampedValues[kRampReloadTime];
    // A type without a reload time counts as reloaded, so only energy decides.
    const float reload = u->type && u->type->reloadTime[0] > 0.0f ? Ratio(u->weaponCharge, reloadTime) : 1.0f;
    const float full = FullEnergyValue(u);
    // Energy is measured against one shot where shots cost energy, otherwise against the whole
    // store. At level 30 with 40 per shot it is 0.75, and a reload of 0.5 would then hold the
    // signal at 0.5.
    const float energy = full > 0.0f ? Ratio(u->energyLevel, u->rampedValues[kRampEnergyPerShot])
                                     : Ratio(u->energyLevel, u->energyCapacity);
    float s = std::min(1.0f, std::min(reload, energy));
    // This class also needs at least 1 ore in its fortress, except while a fortress builder
    // exists.
    if (u->type && u->type->unitClass == kOreHungryClass && u->fort && u->fort->ore < 1.0f && !TheFortBuilder) s = 0.0f;
    return s;
}

// The nearest object of the second global list, by squared planar
// distance from the unit; null when none is nearer than 10^8.
const MovingObject* NearestObject(const FortUnit* u, float* distanceSq) {
    // Without a fortress the unit counts as standing at the world origin.
    float ux = 0.0f, uz = 0.0f;
    if (u->fort) FortUnitWorldPosition(u, &ux, &uz);
    const MovingObject* best = nullptr;
    float bestSq = kNoObjectDistanceSq;
    for (const MovingObject* o = ActiveObjects[1].head; o; o = o->next) {
        const float dx = o->position[0] - ux;
        const float dz = o->position[2] - uz;
        const float d = dx * dx + dz * dz;
        if (d < bestSq) {
            bestSq = d;
            best = o;
        }
    }
    *distanceSq = bestSq;
    return best;
}

float ObjectBearing(const FortUnit* u) {
    float d = 0.0f;
    const MovingObject* o = NearestObject(u, &d);
    float bearing = 0.0f;
    if (o && u->fort) {
        float ux = 0.0f, uz = 0.0f;
        FortUnitWorldPosition(u, &ux, &uz);
        bearing = FastAtan2(o->position[0] - ux, o->position[2] - uz);
    }
    // The bearing is made relative to the unit by taking off its facing, the model's own angle and
    // the fortress's heading.
    float a = bearing - u->facing - (u->type ? u->type->modelAngleOffset : 0.0f) -
              (u->fort ? u->fort->heading : 0.0f) + kBearingOffset;
    WrapAngle(a);
    float f = a / kTwoPi;
    // Maps the wrapped angle to a share of a full turn in [0, 1): minus a quarter turn gives -0.25
    // and becomes 0.75. Adding 1 to a tiny negative value can round up to 1.0, which the next line
    // folds back to 0.
    if (f < 0.0f) f += 1.0f;
    return f >= 1.0f ? 0.0f : f;
}

float StockSignal(const FortUnit* u) {
    const Fort* f = u->fort;
    if (!f) return 0.0f;
    // Ore counts once, crystal four times and rock nine times: 100 ore, 10 crystal and 5 rock make
    // 185, which reads 0.5 against a range of 370.
    const float stock = f->ore + 4.0f * f->crystal + 9.0f * f->rock;
    const float range = f->GetCommandRange();
    // Without a command range only an empty stock reads 0.
    if (!(range > 0.0f)) return stock > 0.0f ? 1.0f : 0.0f;
    return std::min(1.0f, stock / range);
}

// Writes to the named slot's words, unlike SetSlotFloat, which writes to whichever slot is
// running.
void SetBlockFloat(FortUnit* u, int slot, int word, float value) {
    std::memcpy(&u->slotStates[slot][word], &value, sizeof value);
}

// Effect 9: the fortress is knocked as by a hit of 10000 on the unit's
// hex, and a complete, fully charged unit damages every present hex except
// those under units of class 107. The hexes are taken from a snapshot
// first: the damage craters hexes, drops pieces and removes units while it
// runs. Units (this one included) are only freed after the fortress's unit
// walk, so the damage is dealt only inside it.
void Quake(FortUnit* u, Fort* fort) {
    PlayUnitSound(u, kQuakeSound);
    KnockFortFromHit(fort, u->at, kQuakeKnock, nullptr);
    if (u->underConstruction || u->energyLevel < u->energyCapacity || fort->unitWalkDepth <= 0) return;
    const float damage = SlotFloat(u, 0);
    std::vector<HexPos> cells;
    for (uint32_t x = 0; x < 32; ++x)
        for (uint32_t y = 0; y < 32; ++y)
            if (fort->IsHexPresent({x, y})) cells.push_back({x, y});
    for (const HexPos cell : cells) {
        // The snapshot may be out of date by now, since damage to an earlier cell can have removed
        // this one. The unit is looked up afresh for the same reason.
        if (!fort->IsHexPresent(cell)) continue;
        const FortUnit* on = fort->UnitAt(cell);
        if (on && on->type && on->type->unitClass == kQuakeProofClass) continue;
        DamageHexCellAt(fort, cell, damage, nullptr);
    }
}

float PartOrZero(FortUnit* u, int part) {
    const float* p = UnitPart(u, part);
    return p ? *p : 0.0f;
}

}  // namespace

float SlotFloat(const FortUnit* unit, int word) {
    float v = 0.0f;
    // State words are unsigned integers that hold raw float bits, so the bits are copied rather
    // than converted. actionState must not be null here.
    std::memcpy(&v, &unit->actionState[word], sizeof v);
    return v;
}

void SetSlotFloat(FortUnit* unit, int word, float value) { std::memcpy(&unit->actionState[word], &value, sizeof value); }

int32_t SlotInt(const FortUnit* unit, int word) { return int32_t(unit->actionState[word]); }

void SetSlotInt(FortUnit* unit, int word, int32_t value) { unit->actionState[word] = uint32_t(value); }

float* UnitPart(FortUnit* unit, int part) {
    return (part >= 0 && part < kUnitPartValueCount) ? &unit->partValues[part] : nullptr;
}

float ModelScale(const FortUnit* unit) { return unit->type ? unit->type->scaleRangeFactor : 1.0f; }

// Limits only from above: 0.6 at a scale of 2 gives 1.0, while negative values pass through.
float ScaledPartValue(const FortUnit* unit, float value) { return std::min(value * ModelScale(unit), 1.0f); }

float UnitSignal(FortUnit* u, int selector) {
    // Constant selectors need no unit.
    if (selector == 7) return 1.0f;
    // The class check comes first, so a selector that UnitSignalClass does not list reads 0 even
    // if the switch below has a case for it.
    if (!u || UnitSignalClass(selector) == kSignalConstant) return 0.0f;
    switch (selector) {
        case 0:
        case 1:
        case 2:
        case 3:
            return Flow(u, selector);
        case 4:
            return Ratio(u->energyLevel, u->energyCapacity);
        case 5:
            return u->energyLevel >= u->energyCapacity ? 1.0f : 0.0f;
        case 6:
            return u->energyLevel == 0.0f ? 1.0f : 0.0f;
        case 9:
            return ReadySignal(u);
        case 10:
            return ModelScale(u);
        case 11:
            // Selectors 11 and 12 read the running slot's words and give 0 when no slot has been
            // set.
            return u->actionState && SlotFloat(u, 0) <= 0.0f ? 1.0f : 0.0f;
        case 12:
            return u->actionState && SlotFloat(u, 0) >= SlotFloat(u, 1) ? 1.0f : 0.0f;
        case 13:
            return u->partValues[3] == 0.0f ? 1.0f : 0.0f;
        case 14:
            return u->underConstruction ? 1.0f : 0.0f;
        case 15: {
            // A full-energy value of 0 or less counts as full.
            const float full = FullEnergyValue(u);
            if (!(full > 0.0f)) return 1.0f;
            return u->energyLevel <= full ? u->energyLevel / full : 1.0f;
        }
        case 16:
            // A capacity of 0 or less reads 0.
            if (u->energyLevel <= FullEnergyValue(u) || !(u->energyCapacity > 0.0f)) return 0.0f;
            return u->energyLevel / u->energyCapacity;
        case 17: {
            float d = 0.0f;
            NearestObject(u, &d);
            // Scales the squared distance to 1 at the unit and 0 at the limit: 5000 away is 2.5e7
            // squared and reads 0.75.
            return (kNoObjectDistanceSq - d) * 1e-8f;
        }
        case 18:
            return ObjectBearing(u);
        case 19:
            return StockSignal(u);
        case 20:
            // Here the ore rule holds for every class, and a fortress builder does not lift it.
            return (u->fort && u->fort->ore < 1.0f) ? 0.0f : ReadySignal(u);
        case 21:
            return u->shield.on ? 1.0f : 0.0f;
        case 22:
            return PartOrZero(u, 1) >= 0.98f ? 1.0f : 0.0f;
        default:
            return 0.0f;
    }
}

// Keep this in step with the switch in UnitSignal: a new selector needs a case in both.
SignalClass UnitSignalClass(int selector) {
    switch (selector) {
        case 0: case 1: case 2: case 3: case 4: case 9: case 10:
        case 15: case 16: case 17: case 18: case 19: case 20:
            return kSignalContinuous;
        case 5: case 6: case 11: case 12: case 13: case 14: case 21: case 22:
            return kSignalFlag;
        default:
            return kSignalConstant;
    }
}

void PlayUnitSound(const FortUnit* unit, int id) {
    if (TickIndex != 0 || !unit->fort) return;
    float x = 0.0f, z = 0.0f;
    FortUnitWorldPosition(unit, &x, &z);
    GameSound().PlaySoundAt(id, x, unit->fort->height, z, 0);
}

void PlayFortSound(const FortUnit* unit, int id) {
    if (TickIndex != 0 || !unit->fort) return;
    GameSound().PlaySoundAt(id, unit->fort->x, unit->fort->height, unit->fort->z, 0);
}

void ArmFamilyA(FortUnit* unit) {
    if (!unit->type || unit->type->familyAAction == 0) return;
    // Arming is done from inside another slot's routine, which goes on reading its state words
    // afterwards, so its slot and state are put back once the start call is done.
    const int32_t slot = unit->actionSlot;
    uint32_t* state = unit->actionState;
    StartFamilyAAction(unit->type->familyAAction, unit, unit->type->familyAVariant, unit->type->familyAParams, 0);
    unit->actionSlot = slot;
    unit->actionState = state;
}

void EndRunningSlot(FortUnit* unit) {
    // RunActionSlots skips a slot whose routine is null, so the action stops from the next pass
    // on; the call now in progress still finishes.
    if (unit->actionSlot >= 0 && unit->actionSlot < kUnitActionSlotCount) unit->actionUpdate[unit->actionSlot] = nullptr;
}

void EndFamilyA(FortUnit* unit) {
    unit->actionUpdate[kFamilyASlot] = nullptr;
    // The idle bit also cuts the unit's generation to a hundredth in the energy distribution.
    unit->actionFlags |= kActionIdle;
}

void ApplyUnitEffect(FortUnit* unit, int kind) {
    Fort* fort = unit->fort;
    const bool here = unit->local != 0;
    switch (kind) {
        case 0:
            if (fort) fort->tick.unitFactor += SlotFloat(unit, 0);
            break;
        case 2:
        case 3:
            // The strength of the blast is in word 1 of the running slot, not word 0.
            if (here) unit->RequestBlowUp(SlotFloat(unit, 1));
            break;
        case 4:
            unit->energyLevel = unit->energyCapacity;
            EndRunningSlot(unit);
            break;
        case 5: {
            // Slot 0's rate is reset to its start value, then the slow mode
            // toggles.
            const float base = ModelScale(unit) * (unit->type ? unit->type->familyBParams[0][0] : 0.0f);
            // The rate goes to slot 0, the factor to the running slot. Run from another slot with
            // base 2.0 and word 1 at 30, the first call leaves 0.2 and 300, the next one 2.0 and
            // 30 again.
            if (unit->effectFlags & 1u) {
                unit->effectFlags &= ~1u;
                SetBlockFloat(unit, 0, 1, base);
                SetSlotFloat(unit, 1, SlotFloat(unit, 1) * 0.1f);
            } else {
                unit->effectFlags |= 1u;
                SetBlockFloat(unit, 0, 1, base * 0.1f);
                SetSlotFloat(unit, 1, SlotFloat(unit, 1) * 10.0f);
            }
            break;
        }
        case 9:
            if (here && fort) Quake(unit, fort);
            break;
        case 11:
        case 12:
        case 13:
        case 14:
            // Kinds 11 to 14 set timers 4 to 7.
            if (here && fort) fort->timers[kind - 7] = 10;
            break;
        case 15:
            // Needs the fortress's control bit 3 and an empty family-A slot, so a running action
            // is not started over. Kind 19 arms without the control bit and on copies too.
            if (here && fort && (fort->controlBits[1] & 8) && !unit->actionUpdate[kFamilyASlot]) ArmFamilyA(unit);
            break;
        case 17:
            // Only leaves a request, because the unit's own action routine is still running at
            // this point.
            if (here) unit->removalRequested = 1;
            break;
        case 18:
            if (here && fort) ++fort->tick.eventCounter;
            break;
        case 19:
            if (!unit->actionUpdate[kFamilyASlot]) ArmFamilyA(unit);
            break;
        case 20:
            if (here) PlayUnitSound(unit, 79);
            break;
        default:
            break;
    }
}

}  // namespace velmora
