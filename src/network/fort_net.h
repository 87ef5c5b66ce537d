// What the fortress, unit and moving-object code sends and receives beside
// the hex events: motion, notices, unit and object identity, the units'
// replication channels, and the messages of structures and gates.
//
// In single player these calls are a null sink: without a network game
// nothing is sent, no identity is given and no channel block exists; the
// calls are safe to make at any time.
#pragma once

#include <cstdint>

#include "network/unit_channel.h"

namespace velmora {

struct Fort;
struct FortUnit;
struct MovingObject;
class NetGame;

// Message 19: a fortress-against-fortress contact handed to B's owner.
struct FortCollisionNotice {
    uint32_t netIdB = 0;
    uint32_t netIdA = 0;
    uint8_t playerA = 0;
    float contactPoints[4] = {};
    int32_t contactDamage = 0;
};

// Motion of a fortress out (owner) and in (copies).
void SendFortMotion(Fort* fort);
void SmoothRemoteFortMotion(Fort* fort, uint32_t tickIndex);
// Notices to a fortress's owner. (Without a network the collision notice
// is only counted and kept, as the last one sent.)
void SendFortCollision(const FortCollisionNotice& notice);
int32_t FortCollisionNoticesSent();
const FortCollisionNotice& LastFortCollisionNotice();
void SendFortUnitState(FortUnit* unit);

// Network identity of units and moving objects.
void RegisterFortUnitNet(FortUnit* unit);
void BindUnitNet(MovingObject* object, int32_t local, uint32_t netId);
void ApplyUnitNetState(MovingObject* object, uint32_t tickIndex);
void SendUnitMotion(MovingObject* object);

// Structures, health-controlled objects and gates. (Without a network the
// structure and health messages are only counted and the last one of each
// kind kept.)
struct StructureStateMessage {
    uint32_t netId = 0;
    uint32_t sequence = 0;
    int32_t state = 0;
    float hitPoints = 0.0f;
    uint32_t flags = 0;
};
struct HealthStateMessage {
    uint32_t netId = 0;
    uint32_t sequence = 0;
    int32_t destroyed = 0;
    float hitPoints = 0.0f;
    float smoke = 0.0f;
    float look = 0.0f;
};
struct StructureMessageLog {
    int32_t states = 0;
    int32_t events = 0;
    int32_t notices = 0;
    int32_t healthHits = 0;
    int32_t healthStates = 0;
    StructureStateMessage lastState;
    HealthStateMessage lastHealth;
    uint32_t lastNoticeKind = 0;
    uint32_t lastNoticeNumber = 0;
    uint32_t lastNoticeId = 0;
    // A forwarded hit: the structure's id, the point and the damage (for a
    // health-controlled object: the shot's ProjType row as damage).
    uint32_t lastHitId = 0;
    float lastHitPoint[3] = {};
    float lastHitDamage = 0.0f;
    // Wear forwarded by a copy: how many, and the last one's amount.
    int32_t wears = 0;
    float lastWear = 0.0f;
};
extern StructureMessageLog SentStructureMessages;
void SendStructureState(const StructureStateMessage& message);
void SendStructureEvent(uint32_t netId, const float point[3], float damage);
// Message 13: the owner tells the others the id of its object of the kind
// (3 world structure, 4 health controller, 5 jump gate) with the number
// (its row in its list; a gate's world object number).
void SendStructureNotice(uint32_t kind, uint32_t number, uint32_t netId);
void SendHealthRespawn(NetGame* game, uint32_t netId, int32_t projectile, const float point[3]);
// A copy's wear by a drill, summed since the last one, for the owner to
// apply (the same message as a forwarded hit, with the amount itself).
void SendHealthWear(NetGame* game, uint32_t netId, const float point[3], float amount);
void SendHealthState(NetGame* game, const HealthStateMessage& message);
void SendWorldObjectEvent(uint32_t netId, uint32_t sequence, uint8_t proximity, int32_t state);
// Message 69, a gate's state: without a session the sends are counted and
// the last one is kept.
struct WorldObjectEvent {
    uint32_t netId = 0;
    uint32_t sequence = 0;
    uint8_t proximity = 0;
    int32_t state = 0;
};
int32_t WorldObjectEventsSent();
const WorldObjectEvent& LastWorldObjectEvent();

}  // namespace velmora
