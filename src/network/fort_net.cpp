/*
 * Forwards outgoing fortress, structure, health and gate messages to the functions that build
 * them, and keeps a process-wide record of what was asked for. Each send first raises its counter
 * and stores its arguments as the last of their kind, then passes them on. The record does not
 * depend on the outcome, so it also counts messages that find nobody to go to. The getters return
 * references to the live record, which the next send changes.
 */
#include "network/fort_net.h"

#include "fort/fort.h"
#include "game/proj_type.h"
#include "game/unit_data.h"
#include "network/fort_notices.h"
#include "network/fort_replicator.h"
#include "network/net_game.h"
#include "network/net_object_map.h"
#include "network/structure_notices.h"
#include "network/world_object_messages.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace velmora {

namespace {
int32_t g_collisionNotices = 0;
FortCollisionNotice g_lastCollisionNotice;
}  // namespace

void SendFortCollision(const FortCollisionNotice& notice) {
    ++g_collisionNotices;
    g_lastCollisionNotice = notice;
    SendFortCollisionMessage(TheNetGame, notice);
}
int32_t FortCollisionNoticesSent() { return g_collisionNotices; }
const FortCollisionNotice& LastFortCollisionNotice() { return g_lastCollisionNotice; }

StructureMessageLog SentStructureMessages;

void SendStructureState(const StructureStateMessage& message) {
    ++SentStructureMessages.states;
    SentStructureMessages.lastState = message;
    SendStructureStateMessage(TheNetGame, message);
}
void SendStructureEvent(uint32_t netId, const float point[3], float damage) {
    ++SentStructureMessages.events;
    SentStructureMessages.lastHitId = netId;
    // A null point is logged as the origin, but the pointer itself is passed on unchanged below.
    // lastHitId and lastHitPoint are shared with SendHealthRespawn and SendHealthWear, so they
    // describe whichever of the three ran last.
    for (int k = 0; k < 3; ++k) SentStructureMessages.lastHitPoint[k] = point ? point[k] : 0.0f;
    SentStructureMessages.lastHitDamage = damage;
    SendStructureEventMessage(TheNetGame, netId, point, damage);
}
void SendStructureNotice(uint32_t kind, uint32_t number, uint32_t netId) {
    ++SentStructureMessages.notices;
    SentStructureMessages.lastNoticeKind = kind;
    SentStructureMessages.lastNoticeNumber = number;
    SentStructureMessages.lastNoticeId = netId;
    SendStructureNoticeMessage(TheNetGame, kind, number, netId);
}
void SendHealthRespawn(NetGame* game, uint32_t netId, int32_t projectile, const float point[3]) {
    ++SentStructureMessages.healthHits;
    SentStructureMessages.lastHitId = netId;
    for (int k = 0; k < 3; ++k) SentStructureMessages.lastHitPoint[k] = point ? point[k] : 0.0f;
    // The log keeps the row number while the message carries that row's damage: row 7 is logged as
    // 7.0. A negative row, or one without a type, still sends a message, with damage 0.
    SentStructureMessages.lastHitDamage = float(projectile);
    // The owner applies the shot's damage: the damage of its kind.
    const ProjType* type = projectile >= 0 ? ProjTypeAt(projectile) : nullptr;
    SendHealthDamageMessage(game, netId, point, type ? type->damage : 0.0f);
}
void SendHealthWear(NetGame* game, uint32_t netId, const float point[3], float amount) {
    ++SentStructureMessages.wears;
    SentStructureMessages.lastHitId = netId;
    for (int k = 0; k < 3; ++k) SentStructureMessages.lastHitPoint[k] = point ? point[k] : 0.0f;
    // Wear has its own field: lastHitDamage still belongs to an earlier hit after this call.
    SentStructureMessages.lastWear = amount;
    SendHealthDamageMessage(game, netId, point, amount);
}
void SendHealthState(NetGame* game, const HealthStateMessage& message) {
    ++SentStructureMessages.healthStates;
    SentStructureMessages.lastHealth = message;
    SendHealthStateMessage(game, message);
}
namespace {
int32_t g_worldObjectEvents = 0;
WorldObjectEvent g_lastWorldObjectEvent;
}  // namespace

void SendWorldObjectEvent(uint32_t netId, uint32_t sequence, uint8_t proximity, int32_t state) {
    ++g_worldObjectEvents;
    g_lastWorldObjectEvent = WorldObjectEvent{netId, sequence, proximity, state};
    SendGateStateMessage(TheNetGame, netId, sequence, proximity, state);
}
int32_t WorldObjectEventsSent() { return g_worldObjectEvents; }
const WorldObjectEvent& LastWorldObjectEvent() { return g_lastWorldObjectEvent; }

}  // namespace velmora
