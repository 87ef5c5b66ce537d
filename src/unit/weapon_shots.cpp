#include "unit/weapon_shots.h"

#include <cmath>

#include "fort/fort.h"
#include "game/proj_type.h"
#include "game/unit_data.h"
#include "gameui/overlay/overlay_lines.h"
#include "platform/base/game_random.h"
#include "platform/base/trunc_to_int.h"
#include "platform/trig/vector_math.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "unit/weapon_turret.h"

namespace velmora {

const uint8_t DecoyRadiusMask[kAimStateCount] = {255, 255, 255, 0, 0, 0, 255, 255, 0, 0, 31, 0};
const float AimScatterFactor[kAimStateCount] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 2.0f, 2.0f, 0.5f, 0.1f, 0.1f, 0.1f};

namespace {

constexpr uint32_t kFortHeavyWeapons = 0x20000;   // damage flag: weapons 12 and 30 swap rows
constexpr uint32_t kFortSteadyAim = 0x80000;      // kind flag: less scatter and fewer decoys
constexpr uint32_t kIgnoresDecoys = 0x400000;
constexpr int kDecoyKind = 5;
constexpr int kFixedPointModel = 35;
constexpr int kCommandedPointAimState = 9;

// The aim state of a unit's shot: its target-search mode, or, for a unit
// that launches at points (a battery, a salvo), the state of that launch;
// but the shot the player aims with the pointer is aimed as the
// fortress's commanded point is (mode 9: the least scatter, no decoy
// draws it off). Aimed by hand at 5 % of scatter, shells fell up to four
// hexes from the point on a target over a hundred away, and the pointer
// held on a command tower struck it with one shell in eight.
int AimState(const FortUnit* unit) {
    if (unit && PlayerAimedShot(*unit)) return kCommandedPointAimState;
    const uint32_t s = !unit ? 0 : unit->launchState != 0 ? unit->launchState : unit->targetSearchMode;
    return s < uint32_t(kAimStateCount) ? int(s) : 0;
}

const ProjType* WeaponType(const FortUnit* unit, int swapFrom, int swapTo) {
    if (!unit || !unit->type) return nullptr;
    int weapon = unit->type->weaponProjType;
    if (weapon == swapFrom && unit->fort && (unit->fort->damageFlags & kFortHeavyWeapons)) weapon = swapTo;
    return ProjTypeAt(weapon);
}

// The flight time of an aimed shot over the distance: at least the type's
// minimum; without a seek speed the minimum.
float FlightTime(const ProjType* t, float distance, float speed) {
    if (!(speed > 0.0f)) return t->minFlightTime;
    return std::fmax(distance / speed, t->minFlightTime);
}

// Velocity and gravity that bring the shot from its position down on the
// aim after `time` ticks (level flight for a type without gravity). A shot
// of no flight time is given one tick; over one tick the gravity cannot
// steer the landing (it divides by time - 1), so the shot keeps its type's.
void AimBallistic(MovingObject* o, const float aim[3], float time) {
    if (!(time > 0.0f)) time = 1.0f;
    const float dx = aim[0] - o->position[0], dz = aim[2] - o->position[2];
    const float dy = aim[1] - o->position[1];
    const float d = std::sqrt(dx * dx + dz * dz);
    o->velocity[0] = dx / time;
    o->velocity[2] = dz / time;
    if (o->type->gravity == 0.0f) {
        o->velocity[1] = 0.0f;
        o->gravity = 0.0f;
        return;
    }
    const float vy = (d / time) * o->type->loft;
    o->velocity[1] = vy;
    o->gravity = time == 1.0f ? o->type->gravity : (2.0f * vy - 2.0f * dy / time) / (time - 1.0f);
}

// Aim modes 2 and 3 fly straight up (2 without, 3 with horizontal speed).
bool AimUpwards(MovingObject* o) {
    if (o->type->aimMode == 2) {
        o->velocity[0] = o->velocity[2] = 0.0f;
        o->velocity[1] = o->type->pull;
        o->gravity = 0.0f;
        return true;
    }
    if (o->type->aimMode == 3) {
        o->velocity[1] = o->type->pull;
        o->gravity = 0.0f;
        return true;
    }
    return false;
}

float Speed(const MovingObject* o, const float aim[3]) {
    return aim[1] == 0.0f ? o->type->seekSpeed * 2.0f : o->type->seekSpeed;
}

}  // namespace

void LeadAimForFortMotion(const FortUnit*, float*) {}

void DivertAimToDecoy(const MovingObject* shot, const FortUnit* unit, const float aim[3], float out[3]) {
    for (int k = 0; k < 3; ++k) out[k] = aim[k];
    if (!shot || !shot->type || (shot->type->groupFlags & kIgnoresDecoys) || shot->type->kind == kDecoyKind) return;
    uint32_t mask = unit ? DecoyRadiusMask[AimState(unit)] : 255u;
    if (unit && unit->fort && (unit->fort->kindFlags & kFortSteadyAim)) mask >>= 2;
    if (mask == 0) return;
    const float radius = float((uint32_t(GameRand()) + mask) & mask);
    const MovingObject* best = nullptr;
    float bestDistance = radius;
    for (const MovingObject* o = ActiveObjects[kProjectilePool].head; o; o = o->next) {
        if (!o->type || o->type->kind != kDecoyKind) continue;
        const float d = GroundDistance(aim[0], aim[2], o->position[0], o->position[2]);
        if (d < bestDistance) bestDistance = d, best = o;
    }
    if (best)
        for (int k = 0; k < 3; ++k) out[k] = best->position[k];
}

void ApplyAimScatter(MovingObject* shot, const FortUnit* unit, float launchError) {
    if (!shot) return;
    float f = launchError;
    if (unit && unit->owner) f *= 1.0f;  // no fortress-wide accuracy factor
    f *= AimScatterFactor[AimState(unit)];
    if (unit && unit->fort && (unit->fort->kindFlags & kFortSteadyAim)) f *= 0.2f;
    for (float& v : shot->velocity) v += f * v * float((GameRand() & 511) - 256) / 256.0f;
}

MovingObject* FireFromUnit(MovingObjectList* freeList, FortUnit* unit, const float position[3], const float aim[3],
                           float launchError) {
    const ProjType* type = WeaponType(unit, 12, 10);
    if (!type) return nullptr;
    MovingObject* o = MovingObject::LaunchFromUnit(freeList, type, unit, position);
    if (!o) return nullptr;
    float at[3];
    DivertAimToDecoy(o, unit, aim, at);
    const float speed = Speed(o, at);
    if (AimUpwards(o)) return o;
    if (type->aimMode == 1) {
        if (!(unit->type && unit->type->unitClass == kFixedPointModel)) LeadAimForFortMotion(unit, at);
        const float d = GroundDistance(position[0], position[2], at[0], at[2]);
        const float t = FlightTime(type, d, speed);
        AddLineEffect(at, at, TruncToInt(t));  // marks where the shot comes down, while it flies
        AimBallistic(o, at, t);
        ApplyAimScatter(o, unit, launchError);
    }
    return o;
}

MovingObject* FireFromUnitAtFort(MovingObjectList* freeList, FortUnit* unit, const float position[3], Fort* target,
                                 const float point[3], int show, float launchError) {
    const ProjType* type = WeaponType(unit, 30, 6);
    if (!type || !target) return nullptr;
    MovingObject* o = MovingObject::LaunchFromUnit(freeList, type, unit, position);
    if (!o) return nullptr;
    if (type->aimMode == 3) {
        o->velocity[1] = type->pull;
        o->gravity = 0.0f;
        return o;
    }
    // Three passes: where the point will be after the flight time. The
    // player's pointer is not led: the shell goes to the point under the
    // pointer as the fortress stands. A fortress holding its place swings
    // its commanded speed back and forth every AI period, and the lead by
    // it put the player's shells up to two hexes before or behind a tower
    // that did not move; the player leads a fortress that does move by
    // pointing ahead of it.
    float world[3] = {0.0f, target->height + point[1], 0.0f};
    FortPointToWorld(target->x, target->z, target->heading, point, &world[0], &world[2]);
    float t = FlightTime(type, GroundDistance(position[0], position[2], world[0], world[2]), type->seekSpeed);
    const int passes = unit && PlayerAimedShot(*unit) ? 0 : 3;
    for (int pass = 0; pass < passes; ++pass) {
        float px, pz, heading;
        PredictFortPose(target, t, &px, &pz, &heading);
        FortPointToWorld(px, pz, heading, point, &world[0], &world[2]);
        t = FlightTime(type, GroundDistance(position[0], position[2], world[0], world[2]), type->seekSpeed);
    }
    float at[3];
    DivertAimToDecoy(o, unit, world, at);
    LeadAimForFortMotion(unit, at);
    // A shot at a point of its own fortress shows the line from the predicted
    // point to where it aims.
    if (show && unit && unit->fort == target) AddLineEffect(world, at, TruncToInt(t));
    AimBallistic(o, at, t + 1.0f);
    ApplyAimScatter(o, unit, launchError);
    return o;
}

MovingObject* FireFromStructure(MovingObjectList* freeList, int typeIndex, const float position[3],
                                WorldStructure* structure, uint8_t structureCode, const float aim[3]) {
    const ProjType* type = ProjTypeAt(typeIndex);
    if (!type) return nullptr;
    MovingObject* o = MovingObject::LaunchFromStructure(freeList, type, position, structure, structureCode);
    if (!o) return nullptr;
    float at[3];
    DivertAimToDecoy(o, nullptr, aim, at);
    if (type->aimMode == 3) {
        o->velocity[1] = type->pull;
        o->gravity = 0.0f;
    } else if (type->aimMode == 1) {
        const float d = GroundDistance(position[0], position[2], at[0], at[2]);
        AimBallistic(o, at, FlightTime(type, d, Speed(o, at)));
    }
    return o;
}

}  // namespace velmora
