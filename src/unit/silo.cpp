/*
 * Fires structure weapons on a timer against the game clock. Update runs the smoke step, checks
 * that a shot is allowed and due, then asks the virtual ChooseAimPoint for a point and hands it to
 * the virtual Fire, which sets nextFireTime for the next round. Lava vents reuse that path with
 * their own aim, throw and reset. The projectile row of each weapon kind is cached for the whole
 * process and copied into a structure at construction, so forgetting the cache does not by itself
 * change structures already built.
 */
#include "unit/silo.h"

#include <cmath>

#include "fort/fort.h"
#include "game/fort_tuning.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "game/proj_type.h"
#include "game/session_pools.h"
#include "game/unit_data.h"
#include "platform/base/game_random.h"
#include "platform/base/trunc_to_int.h"
#include "platform/debug/call_trace.h"
#include "render/model/model_parameter_unit.h"
#include "unit/moving_object.h"
#include "unit/unit_drops.h"
#include "unit/weapon_shots.h"
#include "world/world_model.h"

namespace velmora {

namespace {

// The looked-up weapon of each kind (-1 until looked up): silo, flak silo,
// lava vent. Process-wide, as the projectile table is.
int32_t g_weapons[3] = {-1, -1, -1};

constexpr uint32_t kDefaultReload = 5000;
constexpr float kDefaultRangeSq = 90000.0f;  // 300
// A scan starts from just beyond the default range.
constexpr float kScanStart = 90001.0f;
constexpr float kMuzzleHeight = 10.0f;
constexpr uint32_t kVentReload = 3000;
constexpr float kVentRangeSq = 100000.0f;
constexpr float kVentThrowSpeed = 2.0f;
// Kind flags of a fortress the silos leave alone: bit 0 without bit 1.
constexpr uint32_t kUntargetedKindMask = 0x3;
constexpr uint32_t kUntargetedKind = 0x1;

int WeaponSlot(int kind) { return kind == kSiloWeaponKind ? 0 : kind == kFlakSiloWeaponKind ? 1 : 2; }

bool InFortList(const Fort* fort) {
    // Compares addresses without reading through fort, so the pointer may be to a fortress that
    // has already left the list.
    for (const Fort* f = TheFortList.first; f; f = f->next)
        if (f == fort) return true;
    return false;
}

float DistanceSq(const Fort& f, float x, float z) {
    const float dx = f.x - x, dz = f.z - z;
    return dx * dx + dz * dz;
}

bool ProjectilePoolExists() { return MovingObjectRegistries[kProjectilePool] != nullptr; }

}  // namespace

int32_t StructureWeapon(int kind) {
    int32_t& slot = g_weapons[WeaponSlot(kind)];
    if (slot >= 0) return slot;
    // Set before the search, so a kind without a row is cached as 0 and not searched for again.
    slot = 0;
    for (int row = 0; row < kProjTypeCount; ++row) {
        const ProjType* t = ProjTypeAt(row);
        if (t && t->kind == kind) {
            slot = row;
            break;
        }
    }
    return slot;
}

void ForgetStructureWeapons() {
    for (int32_t& w : g_weapons) w = -1;
}

float RandomAnimationPhase(float step) {
    // A step of 0.3 has 3 whole phases, so the result is 0, 0.3 or 0.6.
    const int phases = step > 0.0f && step <= 1.0f ? TruncToInt(1.0f / step) : 0;
    return phases > 0 ? float(GameRand() % phases) * step : 0.0f;
}

Silo::Silo(WorldObject* o) : Silo(o, kSiloWeaponKind) {}

Silo::Silo(WorldObject* o, int weaponKind) : WorldStructure(o) {
    weapon = StructureWeapon(weaponKind);
    // Runs Silo's own reset even while a LavaVent is being built; the vent's constructor then
    // overwrites the values it needs different.
    Silo::Reset();
}

FlakSilo::FlakSilo(WorldObject* o) : Silo(o, kFlakSiloWeaponKind) {}

void Silo::Reset() {
    const float* p = object ? object->typeParams : nullptr;
    reload = p && p[0] != 0.0f ? uint32_t(TruncToInt(p[0])) : kDefaultReload;
    // -1 means unlimited: Update stops only at 0 and Fire counts down only from above 0.
    shotsLeft = p && p[1] != 0.0f ? TruncToInt(p[1]) : -1;
    rangeSq = p && p[2] != 0.0f ? p[2] * p[2] : kDefaultRangeSq;
    smokeEnd = nextPuff = 0;
    scanPeriod = 1000;
    nextFireTime = 0;
    // The next ChooseAimPoint therefore rescans and replaces whatever target was held.
    nextScan = 0;
}

void Silo::Update() {
    TraceCall("Silo::Update", this);
    // Comes before the checks, so the smoke also runs for structures that are not local, destroyed
    // or out of shots.
    UpdateSmoke();
    if (!local || shotsLeft == 0 || !object || (object->structureFlags & kStructureDestroyedFlag)) return;
    if (TheGameClock.now < nextFireTime) return;
    float aim[3];
    // Without an aim point nextFireTime stays as it is, so the next Update tries again.
    if (ChooseAimPoint(aim)) Fire(aim);
}

int Silo::ChooseAimPoint(float out[3]) {
    const uint32_t now = TheGameClock.now;
    if (now >= nextScan) {
        Fort* nearest = nullptr;
        float best = kScanStart;
        const uint32_t team = object ? StructureOwnerTeam(*object) : 0;
        for (Fort* f = TheFortList.first; f; f = f->next) {
            if (f->team == team || (f->kindFlags & kUntargetedKindMask) == kUntargetedKind) continue;
            const float d2 = DistanceSq(*f, x, z);
            if (d2 < best) best = d2, nearest = f;
        }
        target = nearest && best < rangeSq ? nearest : nullptr;
        // Until this time the held target is only checked, not exchanged for a nearer one. The
        // list check there must come before the distance, which reads the fortress.
        nextScan = now + scanPeriod;
    } else if (target && (!InFortList(target) || DistanceSq(*target, x, z) >= rangeSq)) {
        target = nullptr;
    }
    if (!target) return 0;
    // The spread is two thirds of the fortress's size; a fortress too small
    // for any spread is aimed at its centre.
    const int j = TruncToInt(2.0f / 3.0f * target->boundingRadius);
    float dx = 0.0f, dz = 0.0f;
    // Guards the remainder against a zero divisor. A radius of 15 gives j = 10 and offsets from -4
    // to 5.
    if (j > 0) {
        dx = float(j / 2 - GameRand() % j);
        dz = float(j / 2 - GameRand() % j);
    }
    out[0] = target->x + dx;
    out[1] = target->height;
    out[2] = target->z + dz;
    return 1;
}

void Silo::Fire(const float aim[3]) {
    // A frozen clock costs neither a shot nor the reload time, so the shot stays due.
    if (TheGameClock.freezeCount) return;
    if (ProjectilePoolExists()) {
        const float muzzle[3] = {x, kMuzzleHeight, z};
        FireFromStructure(&FreeObjects[kProjectilePool], weapon, muzzle, this,
                          object ? StructureShooterCode(*object) : 0, aim);
        SpawnEffectAt(kStructureSmokeEffect, x, kMuzzleHeight, z, 0.0f, 0.0f);
    }
    if (shotsLeft > 0) --shotsLeft;
    nextFireTime = TheGameClock.now + reload;
}

LavaVent::LavaVent(WorldObject* o) : Silo(o, kLavaVentWeaponKind) {
    reload = kVentReload;
    shotsLeft = -1;
    rangeSq = kVentRangeSq;
    firstShotDelay = uint32_t(GameRand() % int(kVentReload));
    nextFireTime = TheGameClock.now + firstShotDelay;
    if (object) object->animationPhase = RandomAnimationPhase(ModelParameterUnit(object->instance.model));
}

void LavaVent::Reset() {
    // Skips Silo::Reset, which would load reload, shots and range from the type parameters.
    WorldStructure::Reset();
    reload = kVentReload;
    shotsLeft = -1;
    rangeSq = kVentRangeSq;
    nextFireTime = TheGameClock.now + firstShotDelay;
}

void LavaVent::Animate() {
    if (!object || !CurrentPlayerView) return;
    const float dx = CurrentPlayerView->eye[0] - x, dz = CurrentPlayerView->eye[2] - z;
    if (dx * dx + dz * dz >= rangeSq) return;
    object->animationPhase += ModelParameterUnit(object->instance.model);
    // Restarts at 0 and drops the remainder, keeping the phase below 1.
    if (object->animationPhase >= 1.0f) object->animationPhase = 0.0f;
}

int LavaVent::ChooseAimPoint(float out[3]) {
    out[0] = x + float(4 - GameRand() % 9);
    out[1] = TheFortTuning().GroundLevel();
    out[2] = z + float(4 - GameRand() % 9);
    return 1;
}

void LavaVent::Fire(const float aim[3]) {
    if (TheGameClock.freezeCount) return;
    const float from[3] = {x, object ? object->position[1] : 0.0f, z};
    if (ProjectilePoolExists()) {
        const ProjType* type = ProjTypeAt(weapon);
        MovingObject* o = type ? MovingObject::LaunchFromStructure(&FreeObjects[kProjectilePool], type, from, this,
                                                                   object ? StructureShooterCode(*object) : 0)
                               : nullptr;
        if (o) {
            float d[3] = {aim[0] - from[0], aim[1] - from[1], aim[2] - from[2]};
            const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            // Scales the direction to length 2: an offset of (3, 0, 4) has length 5 and gives
            // (1.2, 0, 1.6). A zero offset gets no velocity, which avoids dividing by 0.
            for (int k = 0; k < 3; ++k) o->velocity[k] = length > 0.0f ? d[k] / length * kVentThrowSpeed : 0.0f;
        }
        SpawnEffectAt(kStructureSmokeEffect, from[0], from[1], from[2], 0.0f, 0.0f);
    }
    // The vent keeps its 3000 ms rhythm like the silos (without it the vent
    // would throw every frame).
    nextFireTime = TheGameClock.now + reload;
}

}  // namespace velmora
