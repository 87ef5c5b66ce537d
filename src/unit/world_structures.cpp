/*
 * Creates the placed structures, applies hits to them, smokes the badly damaged ones and deletes
 * them again. MakeWorldStructure enters each one in WorldStructures, and its row there is the
 * number by which a network notice finds it. Hits change a structure only where it is local; a
 * copy sends them on and takes its state from OnNetUpdate. The smoke rests on two game-clock times
 * that TakeHit sets and UpdateSmoke reads.
 */
#include "unit/world_structures.h"

#include <algorithm>
#include <new>

#include "game/game_clock.h"
#include "network/fort_net.h"
#include "network/net_game.h"
#include "network/net_object_map.h"
#include "network/structure_notices.h"
#include "platform/debug/call_trace.h"
#include "unit/silo.h"
#include "unit/unit_drops.h"
#include "world/collision_shape.h"
#include "world/world_model.h"
#include "platform/base/trunc_to_int.h"

namespace velmora {

std::vector<WorldStructure*> WorldStructures;
std::vector<StructureHealth*> StructureHealthRecords;

namespace {

constexpr uint32_t kSmokeDuration = 60000;
constexpr float kSmokeHeight = 5.0f;
constexpr float kSmokeBelow = 0.25f;
constexpr float kIndestructibleEffectsPerDamage = 0.05f;

}  // namespace

WorldStructure::WorldStructure(WorldObject* o) : object(o) {
    if (o) x = o->position[0], z = o->position[2];
    // Without a network game the defaults stand: local is 1 and netId is 0. In one, only row 0
    // owns structures, and a copy keeps id 0 until OnNetState sets it.
    if (!TheNetGame) return;
    local = NetOwnRow(TheNetGame) == 0 ? 1 : 0;
    if (!local) return;
    netId = NewNetId(TheNetGame);
    if (TheNetGame) NetObjects(TheNetGame)->Insert(netId, this);
}

void WorldStructure::Reset() { smokeEnd = nextPuff = 0; }

void WorldStructure::Update() {
    TraceCall("WorldStructure::Update", this);
    UpdateSmoke();
}

int WorldStructure::ChooseAimPoint(float*) { return 0; }

void WorldStructure::Fire(const float*) {}

void WorldStructure::TakeHit(const float point[3], float damage) {
    if (!object) return;
    if (!local) {
        SendStructureEvent(netId, point, damage);
        return;
    }
    const uint32_t now = TheGameClock.now;
    // A maximum of 0 marks the object as indestructible: its hit points stay untouched, and a hit
    // of 100 asks for 100 * 0.05 = 5 effects.
    if (object->maxHitPoints == 0.0f) {
        // Indestructible: sparks by the size of the hit, as many as the
        // effect pool can give (a huge hit would otherwise ask thousands).
        const int count = SaturateToInt(damage * kIndestructibleEffectsPerDamage);
        for (int i = 0; i < count; ++i)
            if (!SpawnEffectAt(kStructureSmokeEffect, point[0], point[1], point[2], 0.0f, 0.0f)) break;
        return;
    }
    object->hitPoints -= damage;
    if (object->hitPoints > 0.0f) {
        // At a quarter of the maximum or less (50 of 200) a minute of smoke starts. A further hit
        // within that minute does not prolong it. Setting nextPuff to 0 makes the first puff due
        // at once.
        const bool smoking = now < smokeEnd;
        if (object->hitPoints <= kSmokeBelow * object->maxHitPoints && !smoking) {
            smokeEnd = now + kSmokeDuration;
            nextPuff = 0;
        }
        return;
    }
    object->hitPoints = 0.0f;
    // Later hits on a broken structure end here, so they repeat neither the break effect nor the
    // state message.
    if (object->structureFlags & kStructureDestroyedFlag) return;
    SpawnEffectAt(kStructureBreakEffect, x, 0.0f, z, 0.0f, 0.0f);
    object->state = kStructureDestroyedState;
    object->structureFlags |= kStructureDestroyedFlag;
    if (TheNetGame) {
        StructureStateMessage m;
        m.netId = netId;
        // Counted up before sending, so the first message carries 1 and passes the test against a
        // copy's starting 0.
        m.sequence = ++sequence;
        m.state = object->state;
        m.hitPoints = object->hitPoints;
        m.flags = object->structureFlags;
        SendStructureState(m);
    }
}

// The next puff counts from now, not from the time it was due: due at 10000 but called at 10400
// with interval 1500, it comes at 11900. Missed puffs are not made up.
void PuffWorldSmoke(float x, float y, float z, uint32_t interval, uint32_t* nextPuff) {
    const uint32_t now = TheGameClock.now;
    if (now < *nextPuff) return;
    SpawnEffectAt(kStructureSmokeEffect, x, y, z, 0.0f, 0.0f);
    *nextPuff = now + interval;
}

void WorldStructure::UpdateSmoke() {
    if (!object || object->hidden || TheGameClock.now >= smokeEnd) return;
    PuffWorldSmoke(x, kSmokeHeight, z, kSmokePuffInterval, &nextPuff);
}

void WorldStructure::OnNetUpdate(const StructureStateMessage& m) {
    // A repeated or late message has a sequence no higher than the last one taken and is dropped
    // whole.
    if (!object || m.sequence <= sequence) return;
    sequence = m.sequence;
    object->state = m.state;
    object->hitPoints = m.hitPoints;
    object->structureFlags = m.flags;
}

bool WorldStructure::OnNetState(uint32_t number, uint32_t id) {
    if (number >= WorldStructures.size()) return false;
    WorldStructure* s = WorldStructures[number];
    s->netId = id;
    if (TheNetGame) NetObjects(TheNetGame)->Insert(id, s);
    return true;
}

WorldStructure* MakeWorldStructure(WorldObject* object, int32_t category) {
    WorldStructure* s = nullptr;
    switch (category) {
        case kCategoryBuilding: s = new (std::nothrow) WorldStructure(object); break;
        case kCategorySilo: s = new (std::nothrow) Silo(object); break;
        case kCategoryFlakSilo: s = new (std::nothrow) FlakSilo(object); break;
        case kCategoryLavaVent: s = new (std::nothrow) LavaVent(object); break;
        default: return nullptr;
    }
    if (!s) return nullptr;
    WorldStructures.push_back(s);
    // Every machine lists its structures in the same order: the row tells
    // the others which one has the id.
    if (s->local && s->netId)
        SendStructureNotice(kNoticeWorldStructure, uint32_t(WorldStructures.size() - 1), s->netId);
    return s;
}

// Erasing moves the later structures down one row. Null or an unlisted pointer is left alone, and
// a collision shape that still points at the structure is not told.
void RemoveWorldStructure(WorldStructure* structure) {
    const auto it = std::find(WorldStructures.begin(), WorldStructures.end(), structure);
    if (!structure || it == WorldStructures.end()) return;
    WorldStructures.erase(it);
    delete structure;
}

void DeleteWorldStructures() {
    for (WorldStructure* s : WorldStructures) {
        // The shape that points at it must not delete it again.
        if (s->object)
            if (auto* shape = dynamic_cast<ObjectCollisionShape*>(s->object->collider); shape && shape->structure == s)
                shape->structure = nullptr;
        delete s;
    }
    WorldStructures.clear();
    WorldStructures.shrink_to_fit();
}

uint32_t StructureOwnerTeam(const WorldObject& object) { return uint32_t(object.team); }

// Only the low four bits of the team are kept: team 18 gives code 2.
uint8_t StructureShooterCode(const WorldObject& object) { return uint8_t(object.team & 0x0f); }

}  // namespace velmora
