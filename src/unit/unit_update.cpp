// The unit's per-tick update, its energy intake and the fortress's energy
// distribution, damage, repair, the damage state, shots and the two
// removal hooks.
#include "unit/unit_update.h"

#include <algorithm>
#include <cmath>

#include "fort/fort.h"
#include "fort/fort_alerts.h"
#include "fort/fort_death.h"
#include "fort/fort_resources.h"
#include "game/game_clock.h"
#include "game/unit_type.h"
#include "gameui/menu_tree.h"
#include "gameui/tree/menu_tree_item.h"
#include "network/fort_net.h"
#include "network/object_state_updates.h"
#include "network/fort_replicator.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"
#include "unit/family_a_helpers.h"
#include "unit/unit_drops.h"
#include "unit/unit_groups.h"
#include "unit/unit_value_ramp.h"

namespace velmora {

namespace {

constexpr float kFastStep = 500.0f;
// The two shares add up to 1: what the shield unit does not lose in hit points is banked as
// energy.
constexpr float kShieldTakenShare = 0.1f;
constexpr float kShieldBankedShare = 0.9f;
constexpr float kStrengthBoost = 1.2f;
constexpr uint32_t kKindStrengthBit = 1u << 20;
constexpr uint32_t kTreeEntryTakesUnits = 0x2;
constexpr float kSmokeDrift = 0.75f;
constexpr float kIdleGeneration = 0.01f;
constexpr float kQuarterShare = 0.25f;
constexpr int kHighestPriority = 10;
// Alert colours of the selection tree: a unit hit, and a unit firing.
constexpr uint8_t kDamageAlertColours[2] = {249, 251};
constexpr uint8_t kFiringAlertColours[2] = {250, 252};
constexpr float kCrystalDropLift = 0.1f;
constexpr uint32_t kCrystalDrop = 0x10000;

// A unit without a fortress has no flags, so none of the fast or instant modes apply to it.
uint32_t FortFlags(const FortUnit* unit) { return unit->fort ? unit->fort->damageFlags : 0u; }

bool IsDormant(const FortUnit* unit) { return unit->underConstruction != 0 || unit->disableCountdowns[0] != 0; }

// How much more a unit can take in this tick through one of its two intakes. With capacity 100,
// level 70, intake 10 and rate 25, the store has room for 20 and the rate for 15, so the answer is
// 15.
float Room(const FortUnit* unit, float intake, float rate) {
    if (IsDormant(unit)) return 0.0f;
    const float capacity = unit->energyCapacity;
    if (unit->energyLevel + intake >= capacity) return 0.0f;
    // Instant energy ignores the rate and asks for everything missing from the store.
    if (FortFlags(unit) & kFortFlagInstantEnergy) return capacity - unit->energyLevel;
    return std::min(capacity - (unit->energyLevel + intake), rate - intake);
}

FortUnit* UnitOf(const PtrArray* group, int i) { return static_cast<FortUnit*>(group->data[i]); }

// A unit gives up no more than its output limit in one tick, however much it has stored.
float Available(const FortUnit* unit) {
    return std::min(unit->energyLevel, unit->rampedValues[kRampOutputLimit]);
}

void ComposeScaledMatrices(FortUnit* unit, float s) {
    unit->scale[0] = unit->scale[1] = unit->scale[2] = s;
    ComposeUnitMatrices(unit);
}

// Step 1: construction growth.
void Grow(FortUnit* unit) {
    // The type is used unchecked; Update returns early for a unit without one.
    const UnitType* type = unit->type;
    const float step = 1.0f + ((FortFlags(unit) & kFortFlagFastGrowth) ? kFastStep : 0.0f);
    if (unit->underConstruction) {
        if (unit->constructionProgress < type->buildTime) {
            // The model grows in line with progress, taken before this tick's step: 50 of 200 at a
            // scale of 2 gives 0.5.
            ComposeScaledMatrices(unit, type->scaleRangeFactor * unit->constructionProgress / type->buildTime);
            unit->constructionProgress += step;
        } else {
            unit->underConstruction = 0;
            // The last step can overshoot the build time, so the full scale is set directly
            // instead of being computed from progress.
            ComposeScaledMatrices(unit, type->scaleRangeFactor);
            unit->energyLevel = type->energyFillOnComplete * type->energyCapacity[0];
        }
    } else if (unit->complete) {
        // The build is already over here; the counter just runs on to the build time and then
        // clears the flag.
        if (unit->constructionProgress < type->buildTime) unit->constructionProgress += step;
        if (unit->constructionProgress >= type->buildTime) unit->complete = 0;
    }
}

// Steps 3 and 4: smoke of a badly damaged unit.
void Smoke(FortUnit* unit) {
    if (unit->damageState != unit->previousDamageState) {
        if (unit->damageState == 3) {
            // Puffs are added to those still due, and clearing the countdown lets the first one
            // out in this same call.
            unit->smokePuffs += kSmokePuffs;
            unit->smokeCountdown = 0;
        }
        unit->previousDamageState = unit->damageState;
    }
    if (unit->smokePuffs == 0) return;
    if (unit->smokeCountdown > 0) --unit->smokeCountdown;
    // A period of 5 puts the next puff five ticks later, since the countdown drops before it is
    // tested.
    if (unit->smokeCountdown >= 1) return;
    --unit->smokePuffs;
    float at[3];
    unit->GetWorldPoint(kSmokePoint, at);
    const Fort* fort = unit->fort;
    const float vx = fort ? fort->velocityX * kSmokeDrift : 0.0f;
    const float vz = fort ? fort->velocityZ * kSmokeDrift : 0.0f;
    SpawnEffectAt(kSmokeEffect, at[0], at[1], at[2], vx, vz);
    unit->smokeCountdown = kSmokePeriod;
}

void RunActionSlots(FortUnit* unit) {
    for (int slot = 0; slot < kUnitActionSlotCount; ++slot) {
        // The routine is read at its turn, so a slot cleared or armed by an earlier slot in this
        // pass is already respected.
        UnitUpdateRoutine routine = unit->actionUpdate[slot];
        if (!routine) continue;
        // Both must be set before the call: SlotFloat, EndRunningSlot and the other shared helpers
        // find their slot through them.
        unit->actionSlot = slot;
        unit->actionState = unit->slotStates[slot];
        routine(unit);
    }
}

// Step 10: the model's stepped part moves to its limit (the model scale,
// at most 1).
void StepModelPart(FortUnit* unit) {
    const int part = SteppedPartForModel(unit->type->unitClass);
    // A negative part means this class of model has nothing to step.
    if (part < 0) return;
    float value = unit->partValues[part];
    float rate = 1.0f;
    const float limit = std::min(unit->type->scaleRangeFactor, 1.0f);
    StepTowardTarget(unit, &value, part, 0.0f, limit, &rate, kStepClamp);
}

void PayUpkeep(FortUnit* unit) {
    // The type's first entry decides whether there is upkeep at all; the amount paid is the ramped
    // value. A level of 3 with an upkeep of 5 ends at 0, not below.
    if (unit->type->upkeep[0] == 0.0f) return;
    const float upkeep = unit->rampedValues[kRampUpkeep];
    unit->energyLevel = unit->energyLevel >= upkeep ? unit->energyLevel - upkeep : 0.0f;
}

void RaiseDamageAlerts(FortUnit* unit) {
    if (unit->treeNode) unit->treeNode->SetAlert(2, 10, kDamageAlertColours[0], kDamageAlertColours[1], 1);
    // The fortress is not checked here, so callers must make sure there is one.
    if (MenuTreeItem* entry = unit->fort->attachments[0])
        entry->SetAlert(2, 10, kDamageAlertColours[0], kDamageAlertColours[1], 0);
}

// Step 1 of the distribution: the group's sums.
struct GroupSums {
    float generation = 0.0f;  // G
    float available = 0.0f;   // A
    float wanted = 0.0f;      // W
    float demanded = 0.0f;    // V
    float nominal[4] = {};
};

GroupSums SumGroup(PtrArray* group) {
    GroupSums s;
    for (int i = 0; i < group->count; ++i) {
        FortUnit* u = UnitOf(group, i);
        // Dormant units neither generate nor lend from their stores, and they are left out of the
        // nominal figures too.
        if (IsDormant(u)) continue;
        const float generation = u->rampedValues[kRampGeneration];
        if (FortFlags(u) & kFortFlagInstantEnergy) {
            s.generation += kInstantGeneration;
        } else if (u->actionFlags & kActionIdle) {
            s.generation += generation * kIdleGeneration;
        } else {
            s.generation += generation + u->absorbedDamage;
            // Banked shield energy counts once and is then cleared. Under instant energy or while
            // idle it stays banked for a later tick.
            u->absorbedDamage = 0.0f;
        }
        s.available += Available(u);
        s.wanted += u->EnergyIntake(0);
        s.demanded += u->EnergyDemand(0);
        // The nominal figure takes the ramped generation without the idle cut or the instant
        // bonus.
        s.nominal[0] += generation;
        s.nominal[1] += u->rampedValues[kRampOutputLimit];
        s.nominal[2] += u->EnergyIntake(1);
        s.nominal[3] += u->EnergyDemand(1);
    }
    return s;
}

// Step 2: stored energy covers what generation does not.
void DrawOnStores(PtrArray* group, GroupSums& s) {
    if (!(s.generation < s.wanted) || !(s.available > 0.0f)) return;
    // Even all the stores together fall short, so each gives its whole available amount.
    // Generation 10, stores 20 and wants 50 end with 30 to hand out, and ServeShort takes over.
    if (s.available + s.generation < s.wanted) {
        for (int i = 0; i < group->count; ++i) {
            FortUnit* u = UnitOf(group, i);
            if (IsDormant(u)) continue;
            const float give = Available(u);
            u->energyLevel -= give;
            s.generation += give;
        }
        return;
    }
    // Each store gives the same share. With wants of 50, generation 30 and 40 available the share
    // is 0.5, so a unit offering 10 loses 5.
    const float share = (s.wanted - s.generation) / s.available;
    for (int i = 0; i < group->count; ++i) {
        FortUnit* u = UnitOf(group, i);
        if (IsDormant(u)) continue;
        const float available = Available(u);
        if (available > 0.0f) u->energyLevel -= available * share;
    }
    // Set to the exact sum rather than added up, because a rounding loss would make
    // DistributeEnergy pick ServeShort.
    s.generation = s.wanted;
}

// Step 3: every charge want met, the rest to demands in proportion.
void ServeAll(PtrArray* group, GroupSums& s) {
    for (int i = 0; i < group->count; ++i) {
        FortUnit* u = UnitOf(group, i);
        // The want must be read before chargeIntake grows, since EnergyIntake counts what was
        // already given.
        const float w = u->EnergyIntake(0);
        u->chargeIntake += w;
        s.generation -= w;
    }
    if (!(s.generation > 0.0f) || !(s.demanded > 0.0f)) return;
    // Demands share only what the charge wants left: 30 left for 60 demanded meets half of each.
    // The limit of 1 keeps a surplus from overfilling them.
    const float share = std::min(1.0f, s.generation / s.demanded);
    for (int i = 0; i < group->count; ++i) {
        FortUnit* u = UnitOf(group, i);
        const float d = u->EnergyDemand(0);
        if (d > 0.0f) u->demandIntake += d * share;
    }
}

// Step 4: short of energy, a quarter share for all, then by priority.
void ServeShort(PtrArray* group, GroupSums& s) {
    // Wants exceed generation here, so the divisor is above 0. Generation 40 for wants of 100
    // gives a factor of 0.1: a unit wanting 20 gets 2, the group about 10, and about 30 is left
    // for the priorities.
    const float quarter = s.generation / s.wanted * kQuarterShare;
    for (int i = 0; i < group->count && s.generation > 0.0f; ++i) {
        FortUnit* u = UnitOf(group, i);
        const float w = u->EnergyIntake(0);
        if (!(w > 0.0f)) continue;
        const float give = w * quarter;
        u->chargeIntake += give;
        s.generation -= give;
    }
    // Priorities run from 10 down to 0; a unit with a higher number gets only the quarter share.
    for (int p = kHighestPriority; p >= 0 && s.generation > 0.0f; --p) {
        float total = 0.0f;
        for (int i = 0; i < group->count; ++i) {
            const FortUnit* u = UnitOf(group, i);
            // The wants are asked for again because the quarter share has already used up part of
            // the rate.
            if (u->energyPriority == uint32_t(p)) total += u->EnergyIntake(0);
        }
        if (total == 0.0f) continue;
        const bool partial = s.generation < total;
        // With 30 left, a level wanting 18 is met in full; the next one, wanting 24, shares the
        // last 12 and each of its units gets half.
        const float share = partial ? s.generation / total : 1.0f;
        for (int i = 0; i < group->count && s.generation > 0.0f; ++i) {
            FortUnit* u = UnitOf(group, i);
            if (u->energyPriority != uint32_t(p)) continue;
            const float give = u->EnergyIntake(0) * share;
            u->chargeIntake += give;
            s.generation -= give;
        }
        // Subtracting unit by unit can round to just under 0, which is brought back to 0.
        if (!partial) s.generation = std::max(s.generation, 0.0f);
    }
}

}  // namespace

// A nonzero nominal gives the plain rate, even for a full or dormant unit. Zero gives what still
// fits, and shrinks as chargeIntake grows.
float FortUnit::EnergyIntake(int nominal) const {
    const float rate = rampedValues[kRampChargeRate];
    return nominal ? rate : Room(this, chargeIntake, rate);
}

float FortUnit::EnergyDemand(int nominal) const {
    const float rate = rampedValues[kRampDemandRate];
    return nominal ? rate : Room(this, demandIntake, rate);
}

void FortUnit::Update() {
    if (!type) return;
    // A copy first takes the owner's states received since its last tick.
    if (!local && IsNetworkGame()) TakeFortUnitNetState(this);
    Grow(this);
    for (uint32_t& c : disableCountdowns)
        if (c != 0) --c;
    Smoke(this);
    // Tried again each tick until the fortress has an entry that takes units.
    if (!treeNode && fort) {
        MenuTreeItem* entry = fort->attachments[0];
        if (entry && (entry->flags & kTreeEntryTakesUnits)) treeNode = AddUnitToMenuTree(entry, this);
    }
    weaponCharge += 1.0f + ((FortFlags(this) & kFortFlagFastCharge) ? kFastStep : 0.0f);
    // While the hold bit is set and slot 7 is empty, this whole block is skipped. The intakes are
    // then not stored but keep their values, and count against the room in later distributions.
    if (!((actionFlags & kActionHoldsUpdate) && !actionUpdate[7])) {
        // Charge and demand are each limited by the store's room on their own, so together they
        // can exceed it; the minimum drops the excess.
        energyLevel = std::min(energyLevel + chargeIntake + demandIntake, energyCapacity);
        RunActionSlots(this);
        StepModelPart(this);
        // Cleared only after the slots have run, because flow signals 0 to 2 read the intakes.
        // Clearing sooner would make them read 0.
        chargeIntake = demandIntake = 0.0f;
        PayUpkeep(this);
    }
    // Sent last, so the network gets the state at the end of the tick.
    if (local && IsNetworkGame()) SendFortUnitState(this);
}

float FortUnit::TakeDamage(float damage, uint8_t attacker) {
    // Alerts and attacker notes are only for a unit standing on its owner's fortress; damage
    // applies either way.
    if (fort && fort == owner) {
        RaiseDamageAlerts(this);
        NoteAttacker(attacker);
        fort->NoteAttacker(attacker);
        RaiseFortAlert(fort, 0);
    }
    // Zero stands for not hit, so only the first hit sets the time. Repair clears it again at full
    // hit points.
    if (firstHitTime == 0) firstHitTime = GameClockNow();
    if (type && type->unitClass == kShieldModelIndex) {
        // A hit of 200 costs the shield unit 20 hit points and banks 180, which SumGroup later
        // adds to its group's generation.
        hitPoints -= damage * kShieldTakenShare;
        absorbedDamage += damage * kShieldBankedShare;
    } else {
        hitPoints -= damage;
    }
    if (hitPoints < 0.0f) hitPoints = 0.0f;
    // Damage state and ramp both work from hitPoints, so they follow the clamp. Reaching 0 does
    // not remove the unit here; the caller gets the remaining hit points.
    UpdateUnitDamageState(this);
    UnitValueRamp::Apply(ramp, hitPoints);
    return hitPoints;
}

float FortUnit::Repair(float factor, int pay) {
    if (!type) return hitPoints;
    const float maxHp = type->maxHitPoints;
    // A type without hit points cannot be repaired (nor charged for it).
    if (!(maxHp > 0.0f)) return hitPoints;
    const float amount = type->repairRate * factor;
    // A paid repair without a fortress costs nothing and still goes ahead.
    if (pay && fort) {
        const float* w = fort->repairWeights;
        const float sum = w[0] + w[1] + w[2];
        // The weighted mean of the three repair weights, counted at 1, 0.5 and 0.25: weights of 2,
        // 1 and 1 give 2.75 / 4 = 0.6875. All zero makes the repair free.
        float weight = sum > 0.0f ? (w[0] + 0.5f * w[1] + 0.25f * w[2]) / sum : 0.0f;
        weight *= type->repairCostFactor * amount / maxHp;
        const float cost[3] = {weight * type->cost[0], weight * type->cost[1], weight * type->cost[2]};
        const bool covered = fort->crystal >= cost[0] && fort->ore >= cost[1] && fort->rock >= cost[2];
        // The reserve is asked only when the fortress's own stock falls short. If that fails too,
        // nothing is repaired or charged.
        if (!covered && !CanAffordWithReserve(fort, cost[0], cost[1], cost[2])) return hitPoints;
        ChargeFortCost(fort, cost[0], cost[1], cost[2]);
    }
    hitPoints += amount;
    if (hitPoints >= maxHp) {
        hitPoints = maxHp;
        firstHitTime = 0;
        stateFlags &= ~kUnitStateNeedsRepair;
    }
    UpdateUnitDamageState(this);
    UnitValueRamp::Apply(ramp, hitPoints);
    return hitPoints;
}

void FortUnit::OnShotFired() {
    const float left = weaponCharge - rampedValues[kRampReloadTime];
    // Only the fraction of the surplus carries over: a charge of 12.7 with a reload of 10 leaves
    // 0.7, so waiting longer does not save up shots.
    weaponCharge = left - std::trunc(left);
    // A type with no energy cost per shot empties its whole store when it fires.
    if (type && type->energyPerShot[0] > 0.0f) energyLevel -= rampedValues[kRampEnergyPerShot];
    else energyLevel = 0.0f;
    if (treeNode) treeNode->SetAlert(1, 1, kFiringAlertColours[0], kFiringAlertColours[1], 1);
}

float FortUnit::GetStrength() const {
    const float s = rampedValues[kRampStrength];
    return (fort && (fort->kindFlags & kKindStrengthBit)) ? s * kStrengthBoost : s;
}

void UpdateUnitDamageState(FortUnit* unit) {
    // Only the local unit works out its state; a copy is left untouched.
    if (!unit || !unit->local) return;
    const uint8_t before = unit->damageState;
    unit->previousDamageState = before;
    uint8_t state = 0;
    const float maxHp = unit->type ? unit->type->maxHitPoints : 0.0f;
    if (!unit->underConstruction) {
        const float hp = unit->hitPoints;
        // Tested from the worst state upward with the limits included: of 200 hit points, 20 gives
        // state 3, 50 gives 2, 100 gives 1 and anything above gives 0. A unit under construction
        // stays at 0.
        if (hp <= maxHp * 0.1f) state = 3;
        else if (hp <= maxHp * 0.25f) state = 2;
        else if (hp <= maxHp * 0.5f) state = 1;
    }
    unit->damageState = state;
    // Only a change is sent, so repeated hits within one band cause no traffic.
    if (state != before && IsNetworkGame() && unit->fort && unit->fort->replicator)
        unit->fort->replicator->SendUnitDamageState(unit);
}

void DistributeEnergy(UnitGroupSet* groups) {
    if (!groups || !groups->groups) return;
    for (uint32_t g = 0; g < groups->count; ++g) {
        PtrArray* group = groups->groups[g];
        if (!group) continue;
        GroupSums s = SumGroup(group);
        // Published before the stores are drawn on. Each of the four arrays may be missing.
        for (int k = 0; k < 4; ++k)
            if (groups->groupValues[k]) groups->groupValues[k][g] = s.nominal[k];
        DrawOnStores(group, s);
        // An empty group has all sums at 0 and goes to ServeAll, where nothing happens; ServeShort
        // would divide by its zero wants.
        if (s.generation >= s.wanted) ServeAll(group, s);
        else ServeShort(group, s);
    }
}

void DrainFortUnitEnergy(FortUnit* unit) {
    if (unit) unit->energyLevel = 0.0f;
}

bool HasEnergyGroups(const Fort* fort) { return fort && fort->unitGroups; }

void ClearCommandUnit(FortUnit* unit) {
    if (!unit || !unit->fort) return;
    Fort* fort = unit->fort;
    // Runs while the unit is still the command unit, and only for a real loss on the authoritative
    // side.
    if (fort->authoritative && unit->lossFlag) BeginFortDeath(fort, unit->lastAttacker);
    if (fort->commandUnit == unit) {
        fort->commandUnit = nullptr;
        // The fortress's own values take over as the sources, since the command unit is going.
        fort->buildRadiusSource = &fort->defaultBuildRadius;
        fort->secondCommandValueSource = &fort->secondCommandValue;
    }
}

void ScatterFortCrystal(FortUnit* unit) {
    if (!unit || !unit->fort || !unit->lossFlag) return;
    Fort* fort = unit->fort;
    int present = 0;
    for (const HexCell cell : fort->hexGrid) present += (cell & kHexPresent) != 0;
    // Without a hex there is nowhere to drop the crystal: it stays.
    if (present == 0) return;
    // Each present hex gets an equal part: 120 crystal over 40 hexes drops 3 on each.
    const float share = fort->crystal / float(present);
    // Emptied before the local check, so copies clear the stock too while only the local side
    // spawns the drops.
    fort->crystal = 0.0f;
    if (!unit->local || share == 0.0f) return;
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 32; ++x) {
            const HexPos pos{x, y};
            if (!fort->IsHexPresent(pos)) continue;
            const HexCentre c = HexCellCentre(pos);
            float at[3] = {c.x, 0.0f, c.z};
            fort->LocalToWorld(at);
            // Set after the transform, so the drop lies just above the fortress's height whatever
            // the transform gave.
            at[1] = fort->height + kCrystalDropLift;
            SpawnResourceDrop(kCrystalDrop, share, at);
        }
}

}  // namespace velmora
