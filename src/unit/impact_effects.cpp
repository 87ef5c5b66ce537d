// What a hit sets off: the impact effect shown on the struck fortress and
// the special effect of the projectile's type (energy and action cut-offs,
// damage around the hit, a unit planted or taken over, a push, and the
// merging of resource objects).
#include <new>

#include "fort/fort.h"
#include "fort/fort_build_queue.h"
#include "fort/hex_damage.h"
#include "fort/hex_hit_tests.h"
#include "fort/last_hex_hit.h"
#include "game/proj_type.h"
#include "game/unit_data.h"
#include "network/fort_replicator.h"
#include "platform/base/game_random.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "unit/ptr_array.h"
#include "unit/unit_drops.h"

namespace velmora {

namespace {

// Carries out the consequences of the hit described in LastHexHit, which both methods read, so it
// must still hold this object's hit when they run. ImpactEffects first picks an effect index from
// the hit kind, the object's flags and an optional chance roll, and shows it in the struck
// fortress's frame. It then hands over to ApplyKindEffect, which switches on the type's
// effectKind. Shown effects, planted units and pushes are applied directly on an authoritative
// fortress and otherwise go through its replicator.
constexpr uint32_t kEffectChoiceUnitHit = 0x800000;
constexpr uint32_t kEffectChoiceBuildClass = 0x1000000;
constexpr uint32_t kEffectByChance = 0x400;
constexpr int kUnitHitEffect = 65;
constexpr int kUnitHitEffectOnUnit = 78;
constexpr int kRaisedEffect = 72;
constexpr float kRaisedEffectLift = 7.0f;
constexpr int kTakeoverUnitType = 25;
constexpr int kHitDebrisCount = 4;
constexpr float kMergeRangeSquared = 1000000.0f;
// The bases lie four apart to leave room for four levels each: 53 to 56, 57 to 60 and 61 to 64.
constexpr int kLevelTypeBase[3] = {53, 57, 61};

// Index 1 gives 0x10000 and index 10 gives 0x2000000. An index outside that range gives 0, so the
// flag test fails and no effect is shown.
uint32_t ImpactEffectBit(int index) { return index >= 1 && index <= 10 ? 0x8000u << index : 0u; }

// Shield hits do not count here. The cases that test this may use the fortress without a null
// check of their own.
bool FortHit() { return LastHexHit.fort && (LastHexHit.kind == kHitUnit || LastHexHit.kind == kHitHex); }

FortUnit* HitUnit() { return LastHexHit.kind == kHitUnit ? LastHexHit.unit : nullptr; }

// The lowest set bit wins. With none set the result is -1, and the merge then leaves the type as
// it was.
int ResourceIndex(uint32_t bits) {
    if (bits & 0x10000) return 0;
    if (bits & 0x20000) return 1;
    if (bits & 0x40000) return 2;
    return -1;
}

// Builds a unit of the type on the cell; the build choice is renewed even
// when no unit could be made.
void PlaceUnit(Fort* fort, Fort* owner, HexPos at, int facing, const UnitType* unitType, const TargetRef* launcher) {
    FortUnit* unit = new (std::nothrow) FortUnit;
    // When the build fails the unit still belongs to this function, which deletes it.
    if (unit && !BuildFortUnit(unit, fort, owner, &at, facing, unitType, 1, launcher)) {
        delete unit;
        unit = nullptr;
    }
    (void)unit;
}

}  // namespace

void MovingObject::ImpactEffects(int result) {
    if (!type) return;
    Fort* struck = LastHexHit.fort;
    // 1.
    int choice = result;
    const FortUnit* unit = HitUnit();
    // Either rule overrides the caller's result and selects the second entry, impactEffect[1].
    if ((type->groupFlags & kEffectChoiceUnitHit) && LastHexHit.kind == kHitUnit) choice = 2;
    if ((type->groupFlags & kEffectChoiceBuildClass) && unit && unit->type && (unit->type->category & 7) == 3)
        choice = 2;
    // 2.
    int effect = 0;
    // A hit on the firing fortress itself tests the next higher bit, so an object's flags can
    // allow an effect on other fortresses but not on its own, or the reverse.
    const int index = LastHexHit.kind + (struck && struck == firingFort ? 1 : 0);
    if ((LastHexHit.kind == kHitUnit || LastHexHit.kind == kHitHex || LastHexHit.kind == kHitShield) &&
        (flags & ImpactEffectBit(index)) && choice >= 1 && choice <= 4)
        effect = type->impactEffect[choice - 1];
    // The roll is 0 to 99 and the effect stays when it is below effectValue: 30 keeps rolls 0 to
    // 29, 100 keeps every roll and 0 none.
    if (effect && (type->groupFlags & kEffectByChance) && !(float(uint32_t(GameRand()) % 100u) < type->effectValue))
        effect = 0;
    // 3.
    const int chosen = effect;
    // The index before the swap below is kept in chosen, because the debris test further down
    // looks for 65 and not for its replacement 78. An empty free list skips this whole block,
    // including the replicator branch.
    if (effect > 0 && struck && struck->freeObjects.head) {
        float local[3];
        // Launch ties the effect to the fortress's transform, so the place must be given relative
        // to the fortress and not to the world.
        WorldToFortFrame(struck->x, struck->z, struck->heading, position[0], position[2], &local[0], &local[2]);
        local[1] = position[1] - struck->height;
        if (effect == kUnitHitEffect && LastHexHit.kind == kHitUnit) effect = kUnitHitEffectOnUnit;
        if (effect == kRaisedEffect) local[1] += kRaisedEffectLift;
        if (struck->authoritative) {
            if (const ProjType* t = ProjTypeAt(effect)) Launch(&struck->freeObjects, t, local, struck, 0);
        } else {
            if (struck->replicator) struck->replicator->SendHexEffect(networkId, effect, local[0], local[1], local[2]);
            dead = 1;
        }
    }
    // 4. A unit hit whose effect was the plain unit hit throws debris.
    if (chosen == kUnitHitEffect && LastHexHit.kind == kHitUnit) SpawnRandomDebris(kHitDebrisCount, 0, position);
    // 5.
    if (type->effectKind != 0) ApplyKindEffect();
    // This comes last, so it also ends an object whose age the kind effect has just set back to 0.
    if (flags & kObjectDiesAtLifetime) dead = 1;
}

// Each case checks that the hit offers what it needs, such as a unit or a fortress, and otherwise
// does nothing.
void MovingObject::ApplyKindEffect() {
    if (!type) return;
    Fort* fort = LastHexHit.fort;
    const HexPos cell{uint32_t(LastHexHit.x), uint32_t(LastHexHit.y)};
    switch (type->effectKind) {
        case 1:
        case 4: {
            FortUnit* unit = HitUnit();
            if (!unit) break;
            // The unit's two disables: energy off (the whole group), actions held.
            const int32_t value = int32_t(type->effectValue);
            // A negative value becomes 0; cast directly, -1 would turn into about four billion
            // ticks. The countdown is overwritten and not added to, so a second hit restarts it.
            const uint32_t ticks = value > 0 ? uint32_t(value) : 0u;
            // Kind 4 holds the actions of the struck unit alone, while kind 1 goes on to its whole
            // energy group.
            if (type->effectKind == 4) {
                unit->disableCountdowns[1] = ticks;
                break;
            }
            if (!unit->energyGroup) {
                unit->disableCountdowns[0] = ticks;
                break;
            }
            for (int i = 0; i < unit->energyGroup->count; ++i)
                static_cast<FortUnit*>(unit->energyGroup->data[i])->disableCountdowns[0] = ticks;
            break;
        }
        case 2: {
            FortUnit* unit = HitUnit();
            if (!unit) break;
            // Damage may rebuild the energy groups: walk a copy, and skip
            // units destroyed meanwhile.
            FortUnit* group[kFortUnitCapacity];
            int n = 0;
            if (unit->energyGroup)
                for (int i = 0; i < unit->energyGroup->count && n < kFortUnitCapacity; ++i)
                    group[n++] = static_cast<FortUnit*>(unit->energyGroup->data[i]);
            else
                group[n++] = unit;
            // Looked up once for all members; without the type the damage is still done and just
            // the effect is left out.
            const ProjType* raised = ProjTypeAt(kRaisedEffect);
            for (int i = 0; i < n; ++i) {
                FortUnit* member = group[i];
                if (!member || member->destroyed || !member->fort) continue;
                DamageHexCellAt(member->fort, member->at, type->effectDamage, this);
                const float at[3] = {0.0f, kRaisedEffectLift, 0.0f};
                if (raised) Launch(&FreeObjects[kProjectilePool], raised, at, member->fort, 0);
            }
            break;
        }
        case 3: {
            // A hit on the firing fortress itself plants nothing.
            if (!FortHit() || fort == firingFort || !firingFort || !cell.InGrid()) break;
            const int unitTypeIndex = type->effectUnitType;
            const UnitType* unitType = UnitTypeAt(unitTypeIndex);
            // The takeover type claims the struck cell itself and removes the unit on it, except
            // the command unit. Other types need an empty cell.
            if (unitTypeIndex == kTakeoverUnitType) {
                if (!fort->IsHexPresent(cell)) break;
                if (!fort->authoritative) {
                    if (fort->replicator) fort->replicator->SendUnitPlant(firingFort, cell, unitTypeIndex);
                    break;
                }
                if (FortUnit* standing = fort->UnitAt(cell)) {
                    if (standing == fort->commandUnit) break;
                    // The flags must be set before the discard, which is the last use of this unit
                    // here.
                    standing->lossFlag = 1;
                    standing->craterFlag = 0;
                    standing->rebuildFlag = 1;
                    standing->refundFlag = 0;
                    DiscardFortUnit(standing);
                }
                // The unsigned cast keeps the remainder within the facings 0 to 5 even for a
                // negative random number.
                PlaceUnit(fort, firingFort, cell, int(uint32_t(GameRand()) % 6u), unitType, &launcher);
                break;
            }
            // The struck cell is tried first, then its neighbours in direction order; the first
            // one present without a unit is taken.
            bool found = fort->IsHexPresent(cell) && !fort->UnitAt(cell);
            HexPos at = cell;
            for (int k = 0; k < kHexDirectionCount && !found; ++k) {
                const HexPos n = StepHexDirection(cell, k);
                if (fort->IsHexPresent(n) && !fort->UnitAt(n)) found = true, at = n;
            }
            if (found) {
                if (fort->authoritative) {
                    PlaceUnit(fort, firingFort, at, 0, unitType, &launcher);
                    ChooseNextBuildOrder(fort);
                } else if (fort->replicator) {
                    fort->replicator->SendUnitPlant(firingFort, at, unitTypeIndex);
                }
                break;
            }
            // With no empty cell the hit does damage instead, unless the unit standing there
            // belongs to another fortress than the one it stands on.
            const FortUnit* standing = fort->UnitAt(cell);
            if (standing && standing->owner != standing->fort) break;
            if (fort->IsHexPresent(cell)) DamageHexCellAt(fort, cell, type->effectDamage, this);
            else DamageHexCell(fort, cell, type->effectDamage, this);
            break;
        }
        case 5:
            if (!FortHit() || !cell.InGrid()) break;
            // Only the neighbours are damaged here, not the struck cell.
            for (int k = 0; k < kHexDirectionCount; ++k) {
                const HexPos n = StepHexDirection(cell, k);
                if (fort->IsHexPresent(n)) DamageHexCellAt(fort, n, type->effectDamage, this);
            }
            break;
        case kProjEffectPush: {
            if (!FortHit()) break;
            // Scales the velocity so that an object flying at seekSpeed pushes with strength pull.
            // With pull 30 and seekSpeed 60 the factor is 0.5, and a velocity of 40 along x pushes
            // by 20. A seekSpeed of 0 gives no push instead of a division by zero.
            const float factor = type->seekSpeed != 0.0f ? type->pull / type->seekSpeed : 0.0f;
            const float px = velocity[0] * factor, pz = velocity[2] * factor;
            const int32_t ticks = int32_t(type->rise);
            if (fort->authoritative) {
                // A timer at 0 means the last push has run out, so its remains are cleared first.
                // While it runs, pushes add up but the duration is replaced by the newest.
                if (fort->timers[0] == 0) fort->tick.push[0] = fort->tick.push[1] = 0.0f;
                fort->timers[0] = uint32_t(ticks);
                fort->tick.push[0] += px;
                fort->tick.push[1] += pz;
            } else if (fort->replicator) {
                fort->replicator->SendFortNotice18(ticks, px, pz);
            }
            break;
        }
        case 7: {
            // Merging happens just at the end of the lifetime; any other hit ends the object.
            if (LastHexHit.kind != kHitLifetimeEnd) {
                dead = 1;
                break;
            }
            const uint32_t bits = groupFlags & kResourceGroupBits;
            MovingObject* best = nullptr;
            float bestDistance = kMergeRangeSquared;
            for (MovingObject* o = ActiveObjects[kResourcePool].head; o; o = o->next) {
                if (o == this || !o->local || o->dead || (o->groupFlags & kResourceGroupBits) != bits) continue;
                // An object joins only one holding at least as much, so the smaller goes into the
                // larger. Among those, the nearest within 1000 units is taken, compared by squared
                // distance on the ground plane.
                if (o->amount < amount) continue;
                const float dx = o->position[0] - position[0], dz = o->position[2] - position[2];
                const float d = dx * dx + dz * dz;
                if (d < bestDistance) bestDistance = d, best = o;
            }
            if (!best) {
                // With no partner the object starts its lifetime again and can look for one at the
                // next end.
                age = 0;
                break;
            }
            best->age = 0;
            best->amount += amount;
            const int resource = ResourceIndex(bits);
            if (resource >= 0) {
                int level = -1;
                // Counts the thresholds reached, minus one, so they must rise with the level. Two
                // reached give level 1, which for resource 1 is type 57 + 1 = 58. An amount below
                // the first threshold stays at level 0.
                for (int l = 0; l < 4; ++l)
                    if (best->amount >= TheFortTuning().LevelThreshold(resource, l)) ++level;
                if (level < 0) level = 0;
                if (const ProjType* t = ProjTypeAt(kLevelTypeBase[resource] + level)) {
                    // Only these three fields follow the new type; others that Init filled, such
                    // as flags and lifetime, stay as launched.
                    best->type = t;
                    best->effectType = t->index;
                    best->model = ModelForProjKind(t->kind);
                }
            }
            dead = 1;
            break;
        }
        default:
            break;
    }
}

}  // namespace velmora
