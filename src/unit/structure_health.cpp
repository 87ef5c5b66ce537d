/*
 * Turns damage into lost hit points, a worn look, smoke and dropped resources. Hit points, smoke,
 * look and the destroyed flag sit on the WorldObject, while the record holds timers, savings and
 * the network identity. Where `local` is set, hits, drilling and self-damage all end in
 * ApplyDamage, which also sends the new state in a network game; a copy turns hits and drilling
 * into messages instead. The respawn and the self-damage share the one timer `nextEvent`, so the
 * order of the tests in Update matters.
 */
#include "unit/structure_health.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "fort/fort.h"
#include "game/game_clock.h"
#include "game/proj_type.h"
#include "game/session_pools.h"
#include "network/fort_net.h"
#include "network/net_game.h"
#include "network/net_object_map.h"
#include "network/structure_notices.h"
#include "platform/base/game_random.h"
#include "platform/base/trunc_to_int.h"
#include "platform/debug/call_trace.h"
#include "render/model/model_parameter_unit.h"
#include "unit/moving_object.h"
#include "unit/unit_drops.h"
#include "unit/world_structures.h"
#include "world/collision_shape.h"
#include "world/world_model.h"

namespace velmora {

// The column is a random 0 to 3, so repeating a kind raises its odds: class 0 gives kind 1 half
// the time and kinds 0 and 2 a quarter each.
const uint8_t SalvageKinds[kSalvageClassCount][4] = {
    {0, 1, 1, 2}, {2, 2, 2, 2}, {1, 1, 1, 1}, {1, 1, 2, 2}, {0, 0, 0, 0}, {0, 0, 2, 2}, {0, 0, 1, 2}, {0, 1, 1, 2},
};

namespace {

constexpr uint32_t kCheckPeriod = 1024;
constexpr uint32_t kCheckShift = 10;
constexpr uint32_t kCheckPhaseMask = 1023;
constexpr float kNearSq = 14400.0f;  // 120
constexpr uint32_t kRespawnDelay = 300000;
constexpr uint32_t kAfterRespawn = 5000;
constexpr float kSalvageOffset = 15.0f;
constexpr int32_t kMostSmoke = 3;
// A worn deposit's smoke leaves it from this far below its top (inside
// the hill, so that the puff rises out of it); without a shape to ask, at
// a structure's puff height.
constexpr float kSmokeBelowTop = 1.0f;
constexpr float kSmokeWithoutShape = 5.0f;
constexpr uint32_t kResourceBits[3] = {0x10000, 0x20000, 0x40000};
// The drop's thrown row is the resource's model number.
constexpr int kResourceRows[3] = {6, 7, 8};

// The placement with each of its three axes of unit length. The matrices
// take row vectors: axis k is elements 4k..4k+2 (a column of the matrix as
// a column-vector transform would write it).
Matrix4 NormalisedAxes(const Matrix4& m) {
    Matrix4 out = m;
    for (int axis = 0; axis < 3; ++axis) {
        const float* a = &m.m[axis * 4];
        const float length = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
        if (length <= 0.0f) continue;
        for (int k = 0; k < 3; ++k) out[axis * 4 + k] = a[k] / length;
    }
    return out;
}

void ClearLook(WorldObject* o) {
    o->smokeValue = 0.0f;
    o->damageLook = 0.0f;
    o->smokeCount = 0;
}

void SendState(const StructureHealth& h) {
    HealthStateMessage m;
    m.netId = h.netId;
    m.sequence = h.sequence;
    m.destroyed = int32_t(h.object->structureFlags & kHealthDestroyedFlag);
    m.hitPoints = h.object->hitPoints;
    m.smoke = h.object->smokeValue;
    m.look = h.object->damageLook;
    SendHealthState(TheNetGame, m);
}

bool FortNear(float x, float z) {
    for (const Fort* f = TheFortList.first; f; f = f->next) {
        const float dx = f->x - x, dz = f->z - z;
        if (dx * dx + dz * dz < kNearSq) return true;
    }
    return false;
}

}  // namespace

StructureHealth::StructureHealth(WorldObject* o, const Matrix4& placement)
    : object(o), matrix(NormalisedAxes(placement)) {
    // Without a network game `local` keeps its default 1 and the id stays 0. In one, the machine
    // on row 0 owns the deposit and picks the id; the others get it through OnNetState.
    if (TheNetGame) {
        local = NetOwnRow(TheNetGame) == 0 ? 1 : 0;
        if (local) {
            netId = NewNetId(TheNetGame);
            if (TheNetGame) NetObjects(TheNetGame)->Insert(netId, this);
        }
    }
    Resync();
}

void StructureHealth::Resync() {
    if (object) {
        ClearLook(object);
        smokeStep = ModelParameterUnit(object->instance.model);
    }
    checkPeriod = kCheckPeriod;
    checkShift = kCheckShift;
    nextPuff = 0;
    wearOwed = 0.0f;
    for (float& saved : shedSaved) saved = 0.0f;
    nextWearSend = 0;
    seedTimer = 1;
    fortNear = 0;
    nextEvent = 0;
}

void StructureHealth::Update() {
    TraceCall("StructureHealth::Update", this);
    UpdateSmoke();
    const uint32_t now = TheGameClock.now;
    // The sum goes out with the latest drilling point. Until the interval is over it keeps
    // growing, so no wear is lost between messages.
    if (!local && wearOwed > 0.0f && now >= nextWearSend) {
        SendHealthWear(TheNetGame, netId, wearPoint, wearOwed);
        wearOwed = 0.0f;
        nextWearSend = now + kWearSendMs;
    }
    if (!local || !object) return;
    if (seedTimer) {
        nextCheck = now + (uint32_t(GameRand()) & kCheckPhaseMask);
        seedTimer = 0;
    }
    // The exact comparison works because ApplyDamage stores a plain 0 when the deposit breaks.
    // Outside a network game Update leaves it broken.
    if (object->hitPoints == 0.0f) {
        if (!TheNetGame || now < nextEvent) return;
        ClearLook(object);
        object->structureFlags &= ~kHealthDestroyedFlag;
        object->hitPoints = object->maxHitPoints;
        ++sequence;
        SendState(*this);
        nextEvent = now + kAfterRespawn;
        return;
    }
    if (now >= nextCheck) {
        // Skips missed checks in one step and keeps the phase: due at 5000 with now 7100, 2100 >>
        // 10 is 2, so the next is 5000 + 3 * 1024 = 8072.
        const uint32_t behind = (now - nextCheck) >> checkShift;
        nextCheck += (behind + 1) * checkPeriod;
        fortNear = FortNear(object->position[0], object->position[2]) ? 1 : 0;
    }
    if (!fortNear || now < nextEvent) return;
    ApplyDamage(object->position, object->typeParams[kDepositSelfDamageAmountParam]);
    // The blow may have broken it and set `nextEvent` to the respawn time, which the assignment
    // below would overwrite.
    if (object->hitPoints == 0.0f) return;
    // A negative interval is no interval.
    const int32_t h = std::max<int32_t>(TruncToInt(object->typeParams[kDepositSelfDamageIntervalParam] * 0.5f), 0);
    // Waits from h up to 2h: an interval of 3000 gives h = 1500 and a wait of 1500 to 3000 ms. The
    // + 1 keeps the divisor above zero when h is 0.
    nextEvent = now + uint32_t(h) + uint32_t(GameRand() % (h + 1));
}

int32_t StructureHealth::SmokeLevel() const {
    if (!object || !(smokeStep > 0.0f) || !(object->smokeValue > 0.0f)) return 0;
    const float steps = object->smokeValue / smokeStep;
    if (!(steps < float(kMostSmoke))) return kMostSmoke;
    // Rounds to the nearest step, but a value above zero counts as level 1 at least: 0.2 + 0.5
    // truncates to 0 and is raised to 1.
    return std::max<int32_t>(TruncToInt(steps + 0.5f), 1);
}

void StructureHealth::UpdateSmoke() {
    if (!object || object->hidden || object->hitPoints == 0.0f || (object->structureFlags & kHealthDestroyedFlag))
        return;
    const int32_t level = SmokeLevel();
    if (level == 0) return;
    const float x = object->position[0], z = object->position[2];
    float y = kSmokeWithoutShape;
    if (const auto* shape = dynamic_cast<const CollisionShape*>(object->collider))
        y = std::max(shape->HeightAt(x, z) - kSmokeBelowTop, object->position[1]);
    PuffWorldSmoke(x, y, z, kSmokePuffInterval / uint32_t(level), &nextPuff);
}

void StructureHealth::ApplyDamage(const float point[3], float amount) {
    if (!object) return;
    WorldObject& o = *object;
    const float salvage = o.typeParams[kDepositSalvageParam];
    if (o.hitPoints == 0.0f || o.maxHitPoints == 0.0f || salvage == 0.0f || !MovingObjectRegistries[kResourcePool])
        return;
    // 1.
    const float before = o.hitPoints;
    o.hitPoints -= amount;
    // The share of hit points left, which picks the band. With 30 of 200 left, a blow of 15 gives
    // 15 / 200 = 0.075, so it breaks and `amount` becomes 30. It also sets the look: half left
    // gives 0.25 + 0.25 = 0.5.
    const float r = o.hitPoints / o.maxHitPoints;
    // 2.
    if (r < 0.1f) {
        // What breaks it counts only for the hit points it had left.
        amount = before;
        o.hitPoints = 0.0f;
        o.structureFlags |= kHealthDestroyedFlag;
        if (TheNetGame) nextEvent = TheGameClock.now + kRespawnDelay;
    } else if (r < 0.25f) {
        // Smoke is stored in whole steps so that SmokeLevel reads back 3, 2 or 1. At 0.75 and
        // above the value stays as it was.
        o.smokeValue = 3.0f * smokeStep;
    } else if (r < 0.5f) {
        o.smokeValue = 2.0f * smokeStep;
    } else if (r < 0.75f) {
        o.smokeValue = smokeStep;
    }
    // 3.
    o.damageLook = 0.25f + (1.0f - r) * 0.5f;
    if (TheNetGame) {
        ++sequence;
        SendState(*this);
    }
    // 4.
    const float drop = salvage * amount / o.maxHitPoints;
    // 15 units along the object's third axis, whatever its scale along it.
    const float axis[3] = {matrix[8], matrix[9], matrix[10]};
    // The constructor made the axis unit length, so `step` is normally 15; an axis of no length
    // gives 0 and the drop falls at the point itself.
    const float length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    const float step = length > 0.0f ? kSalvageOffset / length : 0.0f;
    const float at[3] = {point[0] + step * axis[0], point[1] + step * axis[1], point[2] + step * axis[2]};
    const int32_t c = std::clamp<int32_t>(TruncToInt(o.typeParams[kDepositDebrisClassParam]), 0, 7);
    const int kind = SalvageKinds[c][GameRand() & 3];
    // `drop` is the damage's share of the salvage: 20 of 200 hit points with a salvage of 50 gives
    // 50 * 20 / 200 = 5.
    SpawnResourceDrop(kResourceBits[kind], kResourceRows[kind], at[0], at[1], at[2], drop, &matrix, shedSaved);
    if (o.hitPoints == 0.0f)
        for (int k = 0; k < 3; ++k)
            SpawnSavedResourceDrop(kResourceBits[k], kResourceRows[k], at[0], at[1], at[2], &matrix, shedSaved);
}

void StructureHealth::Wear(const float point[3], float amount) {
    if (local) {
        ApplyDamage(point, amount);
        return;
    }
    wearOwed += amount;
    for (int k = 0; k < 3; ++k) wearPoint[k] = point[k];
}

void StructureHealth::OnProjectileHit(const MovingObject* shot, const float point[3]) {
    if (!shot) return;
    if (local) {
        ApplyDamage(point, shot->damage);
        return;
    }
    SendHealthRespawn(TheNetGame, netId, shot->type ? int32_t(shot->type->index) : -1, point);
}

bool StructureHealth::OnNetState(uint32_t number, uint32_t id) {
    // `number` is a row in this machine's own list, so both machines must have built their lists
    // in the same order.
    if (number >= StructureHealthRecords.size()) return false;
    StructureHealth* h = StructureHealthRecords[number];
    h->netId = id;
    if (TheNetGame) NetObjects(TheNetGame)->Insert(id, h);
    return true;
}

StructureHealth* MakeStructureHealth(WorldObject* object) {
    if (!object) return nullptr;
    StructureHealth* h = new (std::nothrow) StructureHealth(object, object->instance.local);
    if (!h) return nullptr;
    StructureHealthRecords.push_back(h);
    // The row in the list tells the other machines which one has the id.
    if (h->local && h->netId)
        SendStructureNotice(kNoticeHealthController, uint32_t(StructureHealthRecords.size() - 1), h->netId);
    return h;
}

void RemoveStructureHealth(StructureHealth* health) {
    const auto it = std::find(StructureHealthRecords.begin(), StructureHealthRecords.end(), health);
    if (!health || it == StructureHealthRecords.end()) return;
    // Later records move up a row, which changes the number OnNetState would find them by.
    StructureHealthRecords.erase(it);
    delete health;
}

}  // namespace velmora
