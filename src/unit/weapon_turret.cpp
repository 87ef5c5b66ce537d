#include "unit/weapon_turret.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "fort/fort.h"
#include "fort/fort_alerts.h"
#include "fort/fort_flags.h"
#include "fort/fort_tick.h"
#include "game/cursor_target.h"
#include "game/player_view.h"
#include "game/proj_type.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "platform/trig/fast_trig.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "unit/ptr_array.h"
#include "unit/unit_actions.h"
#include "unit/unit_signals.h"
#include "unit/unit_update.h"
#include "world/world_model.h"

namespace velmora {

namespace {

constexpr uint32_t kEngagesAll = 0x80000;       // kind flag: engages every fortress, fires twice as often
constexpr uint32_t kHoldFire = 0x80000000u;     // effective flag
constexpr int kLeadPasses = 3;
constexpr int kFiringAlert = 4;
constexpr uint32_t kHuntObjects = 8;
constexpr uint32_t kCommandedPoint = 9;
constexpr int kAimToleranceValue = 12;  // the ramped aim tolerance (+0x1d8)
// Shot kinds.
constexpr int32_t kShotUnit = 1;
constexpr int32_t kShotObject = 2;
constexpr int32_t kShotCommandedPoint = 3;

// A fortress others leave alone (kind bit 0 with bit 1 clear) is engaged
// only by one whose kind flags hold 0x80000.
bool MayEngage(const Fort* own, const Fort* other) {
    if (!other) return false;
    if (own->kindFlags & kEngagesAll) return true;
    return !FortKindCloaked(other->kindFlags);
}

bool Loaded(const FortUnit* unit) {
    const Fort* fort = unit->fort;
    const float factor = (fort->kindFlags & kEngagesAll) ? 0.5f : 1.0f;
    return unit->rampedValues[kRampReloadTime] * fort->weaponFactor * factor <= unit->weaponCharge;
}

// A unit's place on its fortress as the fortress stands at (x, z) with the
// heading.
void PlaceOn(const FortUnit* unit, float x, float z, float heading, float out[2]) {
    const float c = FastCos(heading);
    const float s = FastCos(heading - kHalfPi);
    const float ux = unit->cellPosition[0];
    const float uz = unit->cellPosition[2];
    out[0] = c * ux + s * uz + x;
    out[1] = c * uz - s * ux + z;
}

// The point to aim at to meet a target unit: three passes of flight time
// and the fortress's predicted place. A projectile without speed aims
// without lead.
void LeadPoint(const FortUnit* shooter, const FortUnit* target, float aim[3]) {
    const Fort* tf = target->fort;
    float at[2];
    PlaceOn(target, tf->x, tf->z, tf->heading, at);
    aim[0] = at[0];
    aim[1] = tf->height;
    aim[2] = at[1];
    const ProjType* pt = shooter->type->weaponProjType ? ProjTypeAt(shooter->type->weaponProjType) : nullptr;
    const float speed = pt ? pt->seekSpeed : 0.0f;
    if (!(speed > 0.0f)) return;
    float origin[2];
    PlaceOn(shooter, shooter->fort->x, shooter->fort->z, shooter->fort->heading, origin);
    for (int pass = 0; pass < kLeadPasses; ++pass) {
        const float dx = aim[0] - origin[0], dz = aim[2] - origin[1];
        const float t = std::max(std::sqrt(dx * dx + dz * dz) / speed, pt->minFlightTime);
        float predicted[3];
        const float heading = tf->PredictPosition(predicted, t);
        PlaceOn(target, predicted[0], predicted[2], heading, at);
        aim[0] = at[0];
        aim[1] = predicted[1];
        aim[2] = at[1];
    }
}

// Whether the unit's owner is an enemy of the fortress, by owner id.
bool UnitIsHostile(const Fort* own, const FortUnit* u) { return u && u->owner && IsHostile(own->ownId, u->owner->ownId); }

}  // namespace

float FortUnit::TurnTowards(const float target[3], const float origin[3], float reachFactor) {
    if (!type || !fort || !(reachFactor > 0.0f)) return kOutOfRing;
    const float scale = type->scaleRangeFactor;
    float nearLimit = rampedValues[kRampFiringRange] * scale / (reachFactor * 4.0f);
    float farLimit = GetStrength() * reachFactor * scale;
    if (target[1] <= kLowTargetHeight) {
        nearLimit *= 2.0f;
        farLimit *= 2.0f;
    }
    const float dx = target[0] - origin[0], dz = target[2] - origin[2];
    const float d = std::sqrt(dx * dx + dz * dz);
    if (d <= nearLimit || d >= farLimit) return kOutOfRing;
    float error = FastAtan2(dx, dz) - (facing + fort->heading + type->aimAngleOffset + type->modelAngleOffset);
    WrapAngle(error);
    if (error <= -kPi) error += 2.0f * kPi;
    const float arc = rampedValues[10];
    if (arc == 0.0f) return std::fabs(error);
    // The half-width on the side the error lies.
    const float half = ((error >= 0.0f) == (arc > 0.0f)) ? std::fabs(arc) : std::fabs(rampedValues[11]);
    if (half == 0.0f) return std::fabs(error);  // that side cannot turn: the part stays
    const float wanted = std::clamp(0.5f + error * 0.5f / half, 0.0f, 1.0f);
    float* part = actionState ? UnitPart(this, SlotInt(this, 0)) : nullptr;
    if (!part) return std::fabs(error);
    const bool invert = SlotInt(this, 1) != 0;
    const float previous = invert ? 1.0f - *part : *part;
    const float rate = std::fabs(rampedValues[9]);
    const float moved = previous + std::clamp(wanted - previous, -rate, rate);
    *part = invert ? 1.0f - moved : moved;
    // The turn the part now holds away from the facing (what a shot
    // oriented like the turret reads).
    const float held = moved - 0.5f;
    turretTurn = held * 2.0f * (((held >= 0.0f) == (arc > 0.0f)) ? std::fabs(arc) : std::fabs(rampedValues[11]));
    return std::fabs(wanted - previous);
}

void FortUnit::AcquireTarget() {
    if (targetSearchMode == 0 || !fort) return;
    if (searchCountdown > 0) {
        --searchCountdown;
        return;
    }
    searchCountdown = kSearchTicks;
    const FortScanResults& scan = fort->tick.scan;
    // An object-hunting weapon keeps or picks a hostile structure of the scan
    // (the structure lists start with the hostile one).
    const int structures = scan.counts[kScanEnemyStructures];
    if (targetSearchMode == kHuntObjects && structures > 0 && type && type->huntsObjects) {
        currentTargetUnit = nullptr;
        if (!currentTargetObject) currentTargetObject = scan.structures[0][RandomInt(structures)];
        return;
    }
    currentTargetObject = nullptr;
    if (currentTargetUnit) return;
    const int count = scan.counts[kScanEnemyForts];
    if (count <= 0) return;
    const int first = RandomInt(count);
    // From a random unit of a random hostile fortress on, round that
    // fortress's units and then the following ones, never a fortress this
    // one may not engage: a unit picked there would never be fired at.
    for (int k = 0; k < count; ++k) {
        const Fort* other = scan.forts[kScanEnemyForts][(first + k) % count];
        if (!other || !other->units || other->units->count == 0) continue;  // nothing to pick there
        if (!MayEngage(fort, other)) continue;
        const int units = other->units->count;
        const int start = k == 0 ? RandomInt(units) : 0;
        for (int i = 0; i < units; ++i) {
            FortUnit* u = static_cast<FortUnit*>(other->units->data[(start + i) % units]);
            if (UnitIsHostile(fort, u)) {
                currentTargetUnit = u;
                return;
            }
        }
    }
}

bool PlayerAimedShot(const FortUnit& unit) {
    return unit.shotKind == kShotPlayerFort || unit.shotKind == kShotPlayerGround;
}

bool UnderPlayerDirectedFire(const FortUnit* unit) {
    const Fort* followed = FollowedFort();
    return followed && unit->fort == followed && unit->owner == followed && followed->hasCursorPoint &&
           (unit->flags & kUnitInArc) != 0;
}

namespace {

// The unit's place on its fortress (world), at the fortress's height.
void UnitOrigin(const FortUnit* unit, float origin[3]) {
    const Fort* fort = unit->fort;
    float at[2];
    PlaceOn(unit, fort->x, fort->z, fort->heading, at);
    origin[0] = at[0];
    origin[1] = fort->height;
    origin[2] = at[1];
}

// The shot itself: the alert, the primary target, the shot kind and the
// family-A action started in slot 7.
int Shoot(FortUnit* unit, const TargetRef& target, int32_t shotKind) {
    RaiseFortAlert(unit->fort, kFiringAlert);
    unit->primaryTarget = target;
    unit->shotKind = shotKind;
    ArmFamilyA(unit);
    return 1;
}

bool MayShoot(const FortUnit* unit, uint32_t gate, bool gateSet) {
    const bool open = gateSet ? (unit->fort->effectiveFlags & gate) != 0 : (unit->fort->effectiveFlags & gate) == 0;
    return open && unit->type->familyAAction != 0 && unit->local;
}

bool LineOfFireClear(const FortUnit* unit, const float origin[3], const float aim[3]) {
    return IsPathClearOfFriends(unit->fort, origin[0], origin[2], aim[0], aim[2], unit->type->spareFriends,
                                unit->type->friendSafety, unit->type->lineOfFireDistance) != 0;
}

// The player aims with the cursor: on the ground the turret turns to the
// point and fires once on it while the fire control is held; above the
// ground it fires at once at the point under the cursor on the fortress
// there.
int PlayerDirectedFire(FortUnit* unit) {
    Fort* fort = unit->fort;
    const float* point = fort->cursorPoint;
    if (CursorPointOnGround(*fort)) {
        float origin[3];
        UnitOrigin(unit, origin);
        unit->aimError = unit->TurnTowards(point, origin, 1.0f);
        if (unit->aimError > unit->rampedValues[kAimToleranceValue] || !LineOfFireClear(unit, origin, point)) return 0;
        unit->fireReady = 1;
        if (!MayShoot(unit, kFortGroundButton, true)) return 0;
        return Shoot(unit, TargetRef{kTargetWorldPoint, nullptr, point[0], point[1], point[2]}, kShotPlayerGround);
    }
    const CursorTarget& under = fort->cursorTarget;
    if (!under.hitFort || !MayShoot(unit, kFortGroundButton, true)) return 0;
    return Shoot(unit, TargetRef{kTargetFortPoint, under.hitFort, under.point[0], under.point[1], under.point[2]},
                 kShotPlayerFort);
}

}  // namespace

int UpdateWeaponTurret(FortUnit* unit) {
    Fort* fort = unit->fort;
    if (!fort || !unit->type || !Loaded(unit)) return 0;
    if (UnderPlayerDirectedFire(unit)) return PlayerDirectedFire(unit);
    const uint32_t mode = unit->targetSearchMode;
    float aim[3] = {};
    int priority = 0;
    bool givenQualified = false;
    FortUnit* given = static_cast<FortUnit*>(unit->targetList[0]);
    if (given && mode != kHuntObjects && mode != kCommandedPoint && given->fort && MayEngage(fort, given->fort) &&
        FortDistanceSq(*fort, *given->fort) < kEngageRangeSq) {
        LeadPoint(unit, given, aim);
        priority = 1;
        givenQualified = true;
    } else if (mode == kHuntObjects && unit->type->huntsObjects && unit->currentTargetObject) {
        for (int i = 0; i < 3; ++i) aim[i] = unit->currentTargetObject->position[i];
        priority = 2;
    } else if (unit->currentTargetUnit && unit->currentTargetUnit->fort &&
               MayEngage(fort, unit->currentTargetUnit->fort)) {
        LeadPoint(unit, unit->currentTargetUnit, aim);
        priority = 3;
    } else if (mode == kCommandedPoint) {
        for (int i = 0; i < 3; ++i) aim[i] = fort->commandedAimPoint[i];
        priority = 4;
    }
    if (priority != 0) {
        float origin[3];
        UnitOrigin(unit, origin);
        const float reach = priority == 2 ? 1.0f : unit->type->reachFactorOuter;
        unit->aimError = unit->TurnTowards(aim, origin, reach);
        if (unit->aimError <= unit->rampedValues[kAimToleranceValue] && LineOfFireClear(unit, origin, aim)) {
            unit->fireReady = 1;
            if (MayShoot(unit, kHoldFire, false)) {
                const TargetRef point{kTargetWorldPoint, nullptr, aim[0], aim[1], aim[2]};
                switch (priority) {
                    case 1:
                        return Shoot(unit, TargetRef{kTargetUnit, given, aim[0], aim[1], aim[2]}, kShotUnit);
                    case 2:
                        return Shoot(unit, point, kShotObject);
                    case 3:
                        return Shoot(unit, TargetRef{kTargetUnit, unit->currentTargetUnit, aim[0], aim[1], aim[2]},
                                     kShotUnit);
                    default:
                        return Shoot(unit, point, kShotCommandedPoint);
                }
            }
        }
    }
    if (mode == kCommandedPoint || givenQualified) unit->currentTargetUnit = nullptr;
    else unit->AcquireTarget();
    return 0;
}

}  // namespace velmora
