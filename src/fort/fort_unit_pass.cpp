// The unit pass of the fortress tick: the aura object, the kind flags, the
// repair pool and its share, the loss of the command unit and the walk
// over the units.
#include "fort/fort.h"
#include "fort/fort_tick.h"
#include "fort/hex_neighbours.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "platform/sound/game_sound.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "unit/unit_update.h"

namespace velmora {

namespace {

constexpr int kRepairStartSound = 165;
constexpr int kRepairEndSound = 166;
constexpr float kAuraHeight = 0.1f;
// The aura model is one unit across its radius: drawn at the fortress's
// bounding radius it encloses every hex.
constexpr float kAuraSizePerRadius = 1.0f;
constexpr float kFreeRepairPool = 10000.0f;
constexpr float kEnginePowerAt50 = 50.0f;

// Kind flags given while countdown timer k (1..8) runs.
constexpr uint32_t kTimerKindFlags[kFortTimerCount] = {0,       0x2,      0x1,      0x8,     0x20000,
                                                       0x80000, 0x100000, 0x200000, 0x400000};

void PlayLossSound(const Fort* fort, const FortUnit* unit, int variant) {
    if (TickIndex != 0) return;
    float wx = 0.0f, wz = 0.0f;
    FortUnitWorldPosition(unit, &wx, &wz);
    GameSound().PlaySoundAt(variant, wx, fort->topHeight, wz, 0);
}

FortUnit* UnitAtIndex(const Fort* fort, int i) { return static_cast<FortUnit*>(fort->units->data[i]); }

void KeepAura(Fort* fort) {
    FortTickState& t = fort->tick;
    if (fort->kindFlags & kFortKindAura) {
        if (t.aura) return;
        // The free list may be empty (or the type missing): then there is
        // no aura this tick.
        // It sits on the core hex in the fortress's own frame and moves with
        // it; its size covers the whole fortress.
        const HexCentre c = HexCellCentre(kCoreHex);
        const float at[3] = {c.x, kAuraHeight, c.z};
        const ProjType* type = ProjTypeAt(kAuraProjType);
        MovingObject* aura = type && fort->freeObjects.head
                                 ? MovingObject::Launch(&fort->freeObjects, type, at, fort, 0)
                                 : nullptr;
        if (!aura) return;
        aura->effectType = kAuraProjType;
        aura->hex = kCoreHex;
        aura->drawScale = fort->boundingRadius * kAuraSizePerRadius;
        t.aura = aura;
    } else if (t.aura) {
        t.aura->dead = 1;
        t.aura = nullptr;
    }
}

void UpdateKindFlags(Fort* fort) {
    uint32_t kind = fort->kindFlags & ~kFortKindClearMask;
    const uint32_t flags = fort->damageFlags;
    if (flags & 0x800) kind |= 0x1;
    if (flags & 0x1000) kind |= 0x4;
    if (flags & 0x4000) kind |= 0x80000;
    if (flags & 0x8000) kind |= 0x100000;
    if (flags & 0x10000) kind |= 0x200000;
    for (int k = 1; k < kFortTimerCount; ++k)
        if (fort->timers[k] != 0) {
            kind |= kTimerKindFlags[k];
            --fort->timers[k];
        }
    fort->kindFlags = kind;
}

int CountRepairing(const Fort* fort) {
    int n = 0;
    for (int i = 0; i < fort->units->count; ++i) n += (UnitAtIndex(fort, i)->stateFlags & kUnitStateNeedsRepair) != 0;
    return n;
}

void LoseCommandUnit(Fort* fort) {
    FortUnit* command = fort->commandUnit;
    if (!command) return;
    const bool alone = fort->units->count == 1 && fort->neighbourMask[kCoreHex.Index()] == 0;
    if (!alone && !fort->endRequested) return;
    RebuildNeighbourMasks(fort);
    PlayLossSound(fort, command, 0);
    command->RequestRemoval(1, 1, 1);
    command->lastAttacker = fort->lastAttacker;
}

void WalkUnits(Fort* fort) {
    const bool powerless = (fort->effectiveFlags & kFortUnitsPowerless) != 0;
    const bool running = (fort->effectiveFlags & kFortUnitsRun) != 0;
    BeginFortUnitWalk(fort);
    for (int i = 0; i < fort->units->count;) {
        FortUnit* unit = UnitAtIndex(fort, i);
        if (powerless) DrainFortUnitEnergy(unit);
        if (unit->owner == fort) {
            fort->unitHitPoints += unit->hitPoints;
            fort->unitMaxHitPoints += unit->type ? unit->type->maxHitPoints : 0.0f;
            fort->unitEnergy += unit->energyLevel;
            fort->unitEnergyCapacity += unit->energyCapacity;
        }
        if (running) unit->Update();
        if (unit->removalRequested) {
            // Out of the array: the next unit moves into this index.
            DiscardFortUnit(unit);
            if (i < fort->units->count && UnitAtIndex(fort, i) == unit) ++i;
            continue;
        }
        ++i;
    }
    EndFortUnitWalk(fort);
}

void ShareRepair(Fort* fort, int repairing) {
    if (repairing == 0 || !(fort->effectiveFlags & kFortUnitsRun) || (fort->effectiveFlags & kFortUnitsPowerless))
        return;
    const FortTickState& t = fort->tick;
    const float share = (t.repairPool[0] + t.repairPool[1] + t.repairPool[2]) / float(repairing);
    for (int i = 0; i < fort->units->count; ++i) {
        FortUnit* unit = UnitAtIndex(fort, i);
        if (!(unit->stateFlags & kUnitStateNeedsRepair)) continue;
        if (unit->fort == unit->owner) {
            // The share is the repair factor; the fortress pays for it.
            unit->Repair(share, 1);
            continue;
        }
        // Repairing on another fortress costs the unit what it would gain.
        unit->TakeDamage(share, unit->lastAttacker);
        if (unit->hitPoints <= 0.0f) {
            PlayLossSound(fort, unit, 2);
            unit->RequestRemoval(1, 1, 1);
        }
    }
}

}  // namespace

void UpdateFortUnits(Fort* fort) {
    if (!fort || !fort->units) return;
    FortTickState& t = fort->tick;
    // 1.
    t.unitFactor = 1.0f;
    // 2. Copies follow the owner's units.
    if (!fort->authoritative) {
        BeginFortUnitWalk(fort);
        for (int i = 0; i < fort->units->count;) {
            FortUnit* unit = UnitAtIndex(fort, i);
            unit->Update();
            if (unit->removalRequested) {
                DiscardFortUnit(unit);
                if (i < fort->units->count && UnitAtIndex(fort, i) == unit) ++i;
                continue;
            }
            ++i;
        }
        EndFortUnitWalk(fort);
        return;
    }
    // 3.1, 3.2.
    KeepAura(fort);
    UpdateKindFlags(fort);
    // 3.3.
    if (HasEnergyGroups(fort) && (fort->effectiveFlags & kFortUnitsRun) &&
        !(fort->effectiveFlags & kFortUnitsPowerless))
        DistributeEnergy(fort->unitGroups);
    // 3.4.
    const bool enginesAt50 = (fort->damageFlags & kFortFlagEnginesAt50) != 0;
    t.controlValues[0] = t.controlValues[1] = enginesAt50 ? kEnginePowerAt50 : 0.0f;
    t.power = FortPowerSums{};
    if (enginesAt50) t.power.turn = t.power.forward = kEnginePowerAt50;
    t.repairPool[1] = t.repairPool[2] = 0.0f;
    t.repairPool[0] = (fort->damageFlags & kFortFlagFreeRepair) ? kFreeRepairPool
                      : fort->secondCommandValueSource ? *fort->secondCommandValueSource
                                                       : 0.0f;
    ++fort->contact.contactTimer;
    // 3.5.
    const int repairing = CountRepairing(fort);
    if (CurrentPlayerView && CurrentPlayerView->followed == fort) {
        if (repairing == 0 && t.repairingUnits != 0) GameSound().PlaySoundClassDefault(kRepairEndSound);
        if (repairing != 0 && t.repairingUnits == 0) GameSound().PlaySoundClassDefault(kRepairStartSound);
    }
    t.repairingUnits = repairing;
    // 3.6.
    fort->unitHitPoints = fort->unitMaxHitPoints = fort->unitEnergy = fort->unitEnergyCapacity = 0.0f;
    // 3.7.
    LoseCommandUnit(fort);
    // 3.8, 3.9.
    WalkUnits(fort);
    ShareRepair(fort, CountRepairing(fort));
}

}  // namespace velmora
