#include "unit/weapon_turret.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "fort/fort.h"
#include "fort/fort_alerts.h"
#include "fort/fort_tick.h"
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

namespace velmora {

namespace {

constexpr uint32_t kEngagesAll = 0x80000;       // kind flag: engages every fortress, fires twice as often
constexpr uint32_t kHoldFire = 0x80000000u;     // effective flag
constexpr float kLowTarget = 50.0f;
constexpr int kLeadPasses = 3;
constexpr int kFiringAlert = 4;
constexpr uint32_t kHuntObjects = 8;
constexpr uint32_t kCommandedPoint = 9;

// A fortress others leave alone (kind bit 0 with bit 1 clear) is engaged
// only by one whose kind flags hold 0x80000.
bool MayEngage(const Fort* own, const Fort* other) {
    if (!other) return false;
    if (own->kindFlags & kEngagesAll) return true;
    return !((other->kindFlags & 0x1) && !(other->kindFlags & 0x2));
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

bool UnitIsHostile(const Fort* own, const FortUnit* u) { return u->owner && u->owner->team != own->team; }

}  // namespace

float FortUnit::TurnTowards(const float target[3], const float origin[3], float reachFactor) {
    if (!type || !fort || !(reachFactor > 0.0f)) return kOutOfRing;
    const float scale = type->scaleRangeFactor;
    float nearLimit = rampedValues[kRampFiringRange] * scale / (reachFactor * 4.0f);
    float farLimit = GetStrength() * reachFactor * scale;
    if (target[1] <= kLowTarget) {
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
    return std::fabs(wanted - previous);
}

void FortUnit::AcquireTarget() {
    if (targetSearchMode == 0 || !fort) return;
    if (searchCountdown > 0) {
        --searchCountdown;
        return;
    }
    searchCountdown = kSearchTicks;
    // The scan keeps no hostile objects: object hunting finds none here.
    currentTargetObject = nullptr;
    if (currentTargetUnit) return;
    const FortScanResults& scan = fort->tick.scan;
    const int count = scan.counts[kScanEnemyForts];
    if (count <= 0) return;
    const int first = RandomInt(count);
    for (int k = 0; k < count; ++k) {
        const Fort* other = scan.forts[kScanEnemyForts][(first + k) % count];
        if (!other || !other->units || other->units->count == 0) continue;  // nothing to pick there
        if (k > 0 && !MayEngage(fort, other)) continue;
        const int units = other->units->count;
        const int start = k == 0 ? RandomInt(units) : 0;
        for (int i = start; i < units; ++i) {
            FortUnit* u = static_cast<FortUnit*>(other->units->data[i]);
            if (UnitIsHostile(fort, u)) {
                currentTargetUnit = u;
                return;
            }
        }
    }
}

int UpdateWeaponTurret(FortUnit* unit) {
    Fort* fort = unit->fort;
    if (!fort || !unit->type || !Loaded(unit)) return 0;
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
    }
    if (priority != 0) {
        float origin[3] = {0.0f, fort->height, 0.0f};
        float at[2];
        PlaceOn(unit, fort->x, fort->z, fort->heading, at);
        origin[0] = at[0];
        origin[2] = at[1];
        const float reach = priority == 2 ? 1.0f : unit->type->reachFactorOuter;
        unit->aimError = unit->TurnTowards(aim, origin, reach);
        if (unit->aimError <= unit->rampedValues[12] &&
            IsPathClearOfFriends(fort, origin[0], origin[2], aim[0], aim[2], unit->type->spareFriends,
                                 unit->type->friendSafety, unit->type->lineOfFireDistance)) {
            unit->fireReady = 1;
            if (!(fort->effectiveFlags & kHoldFire) && unit->type->familyAAction != 0 && unit->local) {
                RaiseFortAlert(fort, kFiringAlert);
                FortUnit* target = priority == 1 ? given : unit->currentTargetUnit;
                if (priority == 2) {
                    unit->primaryTarget = TargetRef{kTargetWorldPoint, nullptr, aim[0], aim[1], aim[2]};
                    unit->shotKind = 2;
                } else {
                    unit->primaryTarget = TargetRef{kTargetUnit, target, aim[0], aim[1], aim[2]};
                    unit->shotKind = 1;
                }
                ArmFamilyA(unit);
                return 1;
            }
        }
    }
    if (mode == kCommandedPoint || givenQualified) unit->currentTargetUnit = nullptr;
    else unit->AcquireTarget();
    return 0;
}

}  // namespace velmora
