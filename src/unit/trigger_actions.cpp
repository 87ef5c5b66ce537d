// The family-B actions that arm their unit's family-A action when a
// condition holds: automatic fire (5), the proximity trigger (10), the
// condition trigger (11) and the intercept trigger (16). They read the
// fortress's scan lists; only the authoritative side decides.
#include <algorithm>
#include <cmath>

#include "fort/fort.h"
#include "fort/fort_alerts.h"
#include "fort/fort_builder.h"
#include "game/game_session_state.h"
#include "game/proj_type.h"
#include "game/unit_type.h"
#include "network/fort_net.h"
#include "platform/base/trunc_to_int.h"
#include "platform/trig/fast_trig.h"
#include "unit/action_slot.h"
#include "unit/engine_variants.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "unit/ptr_array.h"
#include "unit/family_a_helpers.h"
#include "unit/unit_action_routines.h"
#include "unit/unit_actions.h"
#include "unit/unit_signals.h"
#include "unit/unit_update.h"
#include "unit/weapon_turret.h"

namespace velmora {

namespace {

constexpr int kChannelPart = 4;
constexpr int kFiringAlert = 4;
constexpr float kReachMargin = 80.32f;
constexpr uint32_t kNoAutomaticFire = 0x800000;  // effective fortress flag
constexpr uint32_t kSeesAll = 0x80000;           // own kind flag: every fortress is visible
constexpr uint32_t kSeesAllConditions = 0x200000;
constexpr uint8_t kMissileCategories[2] = {5, 12};

// No fortress builder (or its live test on) and no reset pending.
bool AutomaticActionsAllowed() {
    return (!TheFortBuilder || TheFortBuilder->liveTest[0] != 0) && !PlayerFortParked();
}

bool Visible(const Fort* own, const Fort* other, uint32_t seesAll) {
    // Bit 0x1 hides a fortress and 0x2 cancels that, so 0x1 alone is hidden and 0x3 is visible.
    // The own fortress's `seesAll` bit overrides the hiding.
    return !(other->kindFlags & 0x1) || (other->kindFlags & 0x2) || (own->kindFlags & seesAll);
}

// The distance from the unit to a fortress, less that fortress's radius.
float Gap(const FortUnit* unit, const Fort* other) {
    float x = 0.0f, z = 0.0f;
    FortUnitWorldPosition(unit, &x, &z);
    // Negative once the unit is inside the other's radius, which still counts as in reach. 100
    // away from a fortress of radius 30 is a gap of 70.
    return std::sqrt((other->x - x) * (other->x - x) + (other->z - z) * (other->z - z)) - other->boundingRadius;
}

// A visible hostile fortress of the scan within `reach` of the unit, unless
// (with the type's spare-friends switch) a visible friend lies within the
// type's friend-safety factor times the reach.
bool HostileInReach(const FortUnit* unit, float reach, uint32_t seesAll) {
    const Fort* fort = unit->fort;
    const FortScanResults& scan = fort->tick.scan;
    bool found = false;
    for (int i = 0; i < scan.counts[kScanEnemyForts] && !found; ++i) {
        const Fort* other = scan.forts[kScanEnemyForts][i];
        found = other && Visible(fort, other, seesAll) && Gap(unit, other) <= reach;
    }
    // Friends matter only once an enemy is found, and then one friend is enough to hold fire: with
    // reach 200 and a factor of 0.5, a visible friend with a gap of 100 or less blocks it.
    if (!found || !unit->type->spareFriends) return found;
    for (int i = 0; i < scan.counts[kScanFriendlyForts]; ++i) {
        const Fort* other = scan.forts[kScanFriendlyForts][i];
        if (other && Visible(fort, other, seesAll) && Gap(unit, other) <= unit->type->friendSafety * reach) return false;
    }
    return true;
}

void Fire(FortUnit* unit) {
    RaiseFortAlert(unit->fort, kFiringAlert);
    ArmFamilyA(unit);
}

bool ActionIdle(const FortUnit* unit) { return (unit->actionFlags & kActionIdle) != 0; }

float ReloadNeed(const FortUnit* unit) { return unit->rampedValues[kRampReloadTime]; }

// Charged for a trigger: the action cost with a positive full-energy
// value, else a full store.
bool ChargedForAction(const FortUnit* unit) {
    // The type's own value only chooses the rule; the amount compared is the ramped cost. With a
    // cost of 40 and a capacity of 100 the unit is ready at 40, or at 100 when the type has no
    // cost.
    const bool byCost = unit->type->energyPerShot[0] > 0.0f;
    return unit->energyLevel >= (byCost ? unit->rampedValues[kRampEnergyPerShot] : unit->energyCapacity);
}

}  // namespace

// ---- 5: automatic fire ----

void StartAutoFire(FortUnit* unit, int32_t variant, const float*, int32_t declareOnly) {
    if (!ActionSlotOk(unit)) return;
    InstallActionUpdate(unit, UpdateAutoFire);
    // Clearing comes before the words are written, or it would wipe them. Word 0 is the part, 1
    // the spare value, 2 the variant; an unknown variant gets part -1 instead of reading past the
    // table.
    ClearActionWords(unit);
    const bool known = variant >= 0 && variant < kAutoFireVariants;
    SetSlotInt(unit, 0, known ? kAutoFireVariantTable[variant].part : -1);
    SetSlotInt(unit, 1, known ? kAutoFireVariantTable[variant].spare : 0);
    SetSlotInt(unit, 2, variant);
    unit->actionFlags |= kActionIdle;
    if (declareOnly != 0) UnitChannel::SetInt(unit, unit->actionSlot, kChannelPart, 0);
}

void UpdateAutoFire(FortUnit* unit) {
    const int part = SlotInt(unit, 0);
    if (!unit->local) {
        float received[2] = {};
        if (UnitChannel::Get(unit, unit->actionSlot, received) && UnitPart(unit, part)) {
            float value = unit->partValues[part];
            float rate = received[0] >= value ? ModelScale(unit) : -ModelScale(unit);
            // The two values form the range and the rate's sign picks the end to stop at: from 0.2
            // toward a received 0.8 the range is 0.2 to 0.8 and the step is positive; toward 0.1
            // it is 0.1 to 0.2 and negative.
            StepTowardTarget(unit, &value, part, std::min(value, received[0]), std::max(value, received[0]), &rate,
                             kStepClamp);
        }
        return;
    }
    Fort* fort = unit->fort;
    if (!fort || !unit->type) return;
    if (unit->energyLevel >= unit->shotEnergyThreshold) unit->fireLatch = 1;
    // The latch stays set after energy falls below the threshold again; in this routine only this
    // variant drops it, when signal 20 reads zero. The test comes after the set, so the signal
    // wins in the same tick.
    if (SlotInt(unit, 2) == kAutoFireLatchVariant && UnitSignal(unit, 20) == 0.0f) unit->fireLatch = 0;
    // Published before the readiness test below, so that copies follow the part even while the
    // unit cannot fire.
    if (UnitPart(unit, part)) {
        const float values[2] = {unit->partValues[part], 0.0f};
        UnitChannel::SetFloats(unit, unit->actionSlot, values);
    }
    if (!ChargedForAction(unit) || unit->weaponCharge < ReloadNeed(unit) || !ActionIdle(unit) || !unit->fireLatch)
        return;
    // A unit with a projectile type of its own, or one the player aims by
    // hand, is aimed by the turret.
    if (unit->type->weaponProjType != 0 || UnderPlayerDirectedFire(unit)) {
        UpdateWeaponTurret(unit);
        return;
    }
    if (fort->effectiveFlags & kNoAutomaticFire) return;
    const float reach = unit->GetStrength() * unit->type->scaleRangeFactor;
    // A cheap test on the scan's nearest distance before the list is walked. The margin makes it
    // looser than the exact test, which measures from the unit and takes off the radius.
    if (fort->tick.scan.nearest[kScanEnemyForts] > reach + kReachMargin) return;
    if (HostileInReach(unit, reach, kSeesAll)) Fire(unit);
}

// ---- 10: proximity trigger ----

void StartProximityTrigger(FortUnit* unit, int32_t, const float* params, int32_t) {
    if (!ActionSlotOk(unit)) return;
    InstallActionUpdate(unit, UpdateProximityTrigger);
    ClearActionWords(unit);
    // Two separate limits: word 0 is held against the scan's nearest distance, word 1 against the
    // gap measured from the unit.
    SetSlotFloat(unit, 0, StartParam(params, 0));
    SetSlotFloat(unit, 1, StartParam(params, 1));
    unit->actionFlags |= kActionIdle;
}

void UpdateProximityTrigger(FortUnit* unit) {
    Fort* fort = unit->fort;
    if (!unit->local || !fort || !unit->type || !AutomaticActionsAllowed()) return;
    if (unit->energyLevel < unit->energyCapacity || !ActionIdle(unit)) return;
    if (fort->tick.scan.nearest[kScanEnemyForts] > SlotFloat(unit, 0)) return;
    if (HostileInReach(unit, SlotFloat(unit, 1), kSeesAll)) Fire(unit);
}

// ---- 11: condition trigger ----

void StartConditionTrigger(FortUnit* unit, int32_t variant, const float* params, int32_t) {
    if (!ActionSlotOk(unit)) return;
    // Only where the unit is simulated, and never on a fortress without
    // automatic fire: the slot then stays idle.
    if (!unit->local || (unit->fort && (unit->fort->effectiveFlags & kNoAutomaticFire))) return;
    InstallActionUpdate(unit, UpdateConditionTrigger);
    ClearActionWords(unit);
    // Word 0 picks the case in ConditionHolds and word 1 is that case's threshold.
    SetSlotInt(unit, 0, variant);
    SetSlotFloat(unit, 1, StartParam(params, 0));
    SetSlotFloat(unit, 2, StartParam(params, 1));
    SetSlotInt(unit, 3, TruncToInt(StartParam(params, 2)));
    SetSlotInt(unit, 4, 0);
}

namespace {

float AimBearing(const FortUnit* unit) {
    return unit->facing + unit->type->modelAngleOffset + unit->type->aimAngleOffset + unit->fort->heading;
}

// A visible fortress of the list nearer than `range` within `cone` of the
// unit's aim bearing.
bool InCone(const FortUnit* unit, int list, float range, float cone) {
    const Fort* fort = unit->fort;
    const FortScanResults& scan = fort->tick.scan;
    float ux = 0.0f, uz = 0.0f;
    FortUnitWorldPosition(unit, &ux, &uz);
    for (int i = 0; i < scan.counts[list]; ++i) {
        const Fort* other = scan.forts[list][i];
        if (!other || !Visible(fort, other, kSeesAllConditions)) continue;
        const float dx = other->x - ux, dz = other->z - uz;
        if (std::sqrt(dx * dx + dz * dz) >= range) continue;
        float off = FastAtan2(dx, dz) - AimBearing(unit);
        // Without the wrap, bearings of 3.1 and -3.1 would look 6.2 apart when they are about 0.08
        // apart.
        WrapAngle(off);
        if (std::fabs(off) <= cone) return true;
    }
    return false;
}

bool ConditionHolds(FortUnit* unit) {
    const Fort* fort = unit->fort;
    const float threshold = SlotFloat(unit, 1);
    switch (SlotInt(unit, 0)) {
        case 0:
            if (InCone(unit, kScanFriendlyForts, 2.0f * threshold, 2.0f * threshold)) return false;
            return InCone(unit, kScanEnemyForts, threshold, threshold);
        case 1: {
            float hp = 0.0f, maxHp = 0.0f;
            for (int i = 0; fort->units && i < fort->units->count; ++i) {
                const FortUnit* u = static_cast<const FortUnit*>(fort->units->data[i]);
                hp += u->hitPoints;
                maxHp += u->type ? u->type->maxHitPoints : 0.0f;
            }
            // Holds when the whole fortress is worn to that share: with a threshold of 0.25, 750
            // of 3000 hit points is enough.
            return hp <= threshold * maxHp;
        }
        case 2: {
            const FortScanResults& scan = fort->tick.scan;
            // The first visible enemy in scan order gives the answer, whether near enough or not;
            // later entries are not looked at.
            for (int i = 0; i < scan.counts[kScanEnemyForts]; ++i) {
                const Fort* other = scan.forts[kScanEnemyForts][i];
                if (other && Visible(fort, other, kSeesAllConditions))
                    return scan.distances[kScanEnemyForts][i] < threshold;
            }
            return false;
        }
        default:
            return false;
    }
}

}  // namespace

void UpdateConditionTrigger(FortUnit* unit) {
    // No test of `local` is needed: StartConditionTrigger installs this routine only where the
    // unit is simulated.
    if (!unit->fort || !unit->type) return;
    if (SlotInt(unit, 4) > 0) {
        SetSlotInt(unit, 4, SlotInt(unit, 4) - 1);
        return;
    }
    if (!ActionIdle(unit) || !ChargedForAction(unit) || unit->weaponCharge < ReloadNeed(unit)) return;
    if (!ConditionHolds(unit)) return;
    // An occupied family-A slot is not armed again, though the charge is spent all the same.
    if (!unit->actionUpdate[kFamilyASlot]) ArmFamilyA(unit);
    // Takes off the whole part and keeps the fraction: 2.4 becomes 0.4.
    unit->weaponCharge -= std::trunc(unit->weaponCharge);
}

// ---- 16: intercept trigger ----

void StartInterceptTrigger(FortUnit* unit, int32_t, const float* params, int32_t) {
    if (!ActionSlotOk(unit)) return;
    InstallActionUpdate(unit, UpdateInterceptTrigger);
    ClearActionWords(unit);
    SetSlotFloat(unit, 0, StartParam(params, 0));
    // Squared once here because HostileMissileNear compares squared distances: 50 is stored as
    // 2500.
    SetSlotFloat(unit, 1, StartParam(params, 1) * StartParam(params, 1));
    SetSlotInt(unit, 2, TruncToInt(StartParam(params, 2)));
    // The first wait is masked to 0..31 ticks, so 37 becomes 5; after it UpdateInterceptTrigger
    // reloads from word 2.
    SetSlotInt(unit, 3, TruncToInt(StartParam(params, 3)) & 31);
    unit->actionFlags |= kActionIdle;
}

namespace {

bool HostileMissileNear(const FortUnit* unit, float rangeSq) {
    const Fort* fort = unit->fort;
    for (const MovingObject* o = ActiveObjects[kProjectilePool].head; o; o = o->next) {
        if (!o->type) continue;
        const uint8_t c = o->type->category;
        if (c != kMissileCategories[0] && c != kMissileCategories[1]) continue;
        // Hostile by the shooter's owner id, so a world structure's shot (which has no firing
        // fortress) counts as well as a fortress's.
        if (!IsHostile(o->shooterId, fort->ownId)) continue;
        const float dx = o->position[0] - fort->x, dz = o->position[2] - fort->z;
        if (dx * dx + dz * dz <= rangeSq) return true;
    }
    return false;
}

}  // namespace

void UpdateInterceptTrigger(FortUnit* unit) {
    Fort* fort = unit->fort;
    if (!unit->local || !fort || !AutomaticActionsAllowed()) return;
    int32_t left = SlotInt(unit, 3);
    if (left > 0) --left;
    SetSlotInt(unit, 3, left);
    // With 5 stored, four ticks return here and the fifth goes on. The count stands still while
    // automatic actions are not allowed, because that test returns first.
    if (left > 0) return;
    // Reloaded before the energy test, so a unit that is not ready waits a whole period for its
    // next try.
    SetSlotInt(unit, 3, SlotInt(unit, 2));
    if (unit->energyLevel < unit->energyCapacity || !ActionIdle(unit)) return;
    const float range = SlotFloat(unit, 0);
    const FortScanResults& scan = fort->tick.scan;
    bool fire = false;
    if (scan.nearest[kScanEnemyForts] <= range)
        for (int i = 0; i < scan.counts[kScanEnemyForts] && !fire; ++i) fire = scan.distances[kScanEnemyForts][i] <= range;
    if (!fire) fire = HostileMissileNear(unit, SlotFloat(unit, 1));
    if (fire) Fire(unit);
}

}  // namespace velmora
