/*
 * Carries the state of structures and jump gates, and the hits on them, between the machines of a
 * game. Each send routine packs a small little-endian payload, and the matching handler checks its
 * length, finds the object by net id in a global list and applies the values. State goes out to a
 * player group, while a hit goes only to the row that owns the id, where the local copy applies
 * it. A payload's offsets are written out in both its sender and its handler, so the two must
 * change together.
 */
#include "network/world_object_messages.h"

#include <cmath>

#include "network/fort_net.h"
#include "network/net_game_links.h"
#include "network/net_id_counters.h"
#include "network/player_mask.h"
#include "network/net_session.h"
#include "platform/base/byte_io.h"
#include "platform/base/trace.h"
#include "platform/trig/vector_math.h"
#include "unit/structure_health.h"
#include "unit/world_structures.h"
#include "world/jump_gate.h"
#include "world/world_model.h"

namespace velmora {

namespace {

// These are indices, not the types on the wire; each send routine passes its own through
// GetWireType.
constexpr MessageIndex kHealthDamageIndex = 65, kStructureStateIndex = 67, kStructureEventIndex = 68,
                       kGateStateIndex = 69;

// Zero stands for no id and is turned away first, so a record whose netId is 0 can never be
// matched. The list may hold null entries, which the search skips.
StructureHealth* HealthById(uint32_t id) {
    if (id == 0) return nullptr;
    for (StructureHealth* h : StructureHealthRecords)
        if (h && h->netId == id) return h;
    return nullptr;
}

WorldStructure* StructureById(uint32_t id) {
    if (id == 0) return nullptr;
    for (WorldStructure* w : WorldStructures)
        if (w && w->netId == id) return w;
    return nullptr;
}

// The owner's row of a NetId at level 3.
PlayerMask OwnerMask(uint32_t netId) { return RowLevelMask(int32_t(netId >> kNetIdRowShift), 3); }

JumpGate* GateById(uint32_t id) {
    if (id == 0) return nullptr;
    for (JumpGate* g : JumpGates)
        if (g && g->netId == id) return g;
    return nullptr;
}

// Overwrites this machine's copy of a structure's health with the values received. The payload
// holds the id at 0, the sequence at 4, the destroyed byte at 8 and three floats at 9, 13 and 17,
// so it ends at byte 21.
class HealthStateHandler final : public NetMessageHandler {
public:
    int Handle(NetSession*, const uint32_t*, const uint32_t*, uint32_t, const uint8_t* data, size_t length) override {
        // The loads below read at fixed offsets, so the length must be settled before the first of
        // them.
        if (length != kHealthStatePayload || !data) {
            Trace("Health state of %zu bytes refused.\n", length);
            return 0;
        }
        StructureHealth* h = HealthById(LoadU32LE(data));
        const float hp = LoadF32LE(data + 9), smoke = LoadF32LE(data + 13), look = LoadF32LE(data + 17);
        // All checks come before the first write. A refused message leaves even the sequence as it
        // was, so it cannot block a good one that follows.
        if (!h || !h->object || !std::isfinite(hp) || !std::isfinite(smoke) || !std::isfinite(look)) return 0;
        const uint32_t sequence = LoadU32LE(data + 4);
        // A repeated or late state is dropped but still counts as handled. With 7 stored, 5 and 7
        // change nothing and 8 is applied.
        if (sequence <= h->sequence) return 1;
        h->sequence = sequence;
        WorldObject& o = *h->object;
        // Only the destroyed bit changes, and any nonzero byte sets it; the object's other flags
        // are kept.
        o.structureFlags = data[8] ? (o.structureFlags | kHealthDestroyedFlag) : (o.structureFlags & ~kHealthDestroyedFlag);
        o.hitPoints = hp;
        o.smokeValue = smoke;
        o.damageLook = look;
        return 1;
    }
};

class GateStateHandler final : public NetMessageHandler {
public:
    int Handle(NetSession*, const uint32_t*, const uint32_t*, uint32_t, const uint8_t* data, size_t length) override {
        // Two 4-byte numbers, the proximity byte and a 4-byte state make 13.
        if (length != 13 || !data) {
            Trace("Gate state of %zu bytes refused.\n", length);
            return 0;
        }
        GateNetState m;
        m.netId = LoadU32LE(data);
        m.sequence = LoadU32LE(data + 4);
        m.proximity = data[8];
        m.state = LoadI32LE(data + 9);
        JumpGate* gate = GateById(m.netId);
        if (!gate) return 0;
        // The sequence is not compared here, as it is for health; it travels in m to
        // ApplyNetState.
        gate->ApplyNetState(m);
        return 1;
    }
};

// 65 and 66: a hit a copy saw, applied by the owner of the controller.
class HealthDamageHandler final : public NetMessageHandler {
public:
    int Handle(NetSession*, const uint32_t*, const uint32_t*, uint32_t, const uint8_t* data, size_t length) override {
        if (length != 20 || !data) {
            Trace("Health damage of %zu bytes refused.\n", length);
            return 0;
        }
        StructureHealth* h = HealthById(LoadU32LE(data));
        const float point[3] = {LoadF32LE(data + 4), LoadF32LE(data + 8), LoadF32LE(data + 12)};
        const float amount = LoadF32LE(data + 16);
        // A negative amount would heal the deposit and shed negative pieces.
        if (!h || !h->object || !h->local || !FinitePoint(point) || !std::isfinite(amount) || amount < 0.0f) return 0;
        // Reached only where the record is local, so a copy that receives the message changes
        // nothing.
        h->ApplyDamage(point, amount);
        return 1;
    }
};

class StructureStateHandler final : public NetMessageHandler {
public:
    int Handle(NetSession*, const uint32_t*, const uint32_t*, uint32_t, const uint8_t* data, size_t length) override {
        if (length != 16 || !data) {
            Trace("Structure state of %zu bytes refused.\n", length);
            return 0;
        }
        WorldStructure* w = StructureById(LoadU32LE(data));
        const float hp = LoadF32LE(data + 12);
        // The local test is the reverse of the one for hits: the owner's structure is the source
        // of this state and must not be overwritten by it.
        if (!w || !w->object || w->local || !std::isfinite(hp)) return 0;
        // The wire carries four fields and no flags, so the flags are rebuilt here before the
        // message is passed on.
        StructureStateMessage m;
        m.netId = w->netId;
        m.sequence = LoadU32LE(data + 4);
        m.state = LoadI32LE(data + 8);
        m.hitPoints = hp;
        // The destroyed flag follows the state; the structure's other flags
        // are this machine's own.
        m.flags = m.state == kStructureDestroyedState ? (w->object->structureFlags | kStructureDestroyedFlag)
                                                       : (w->object->structureFlags & ~kStructureDestroyedFlag);
        w->OnNetUpdate(m);
        return 1;
    }
};

// 68: a hit on a structure a copy saw, the owner's to apply.
class StructureEventHandler final : public NetMessageHandler {
public:
    int Handle(NetSession*, const uint32_t*, const uint32_t*, uint32_t, const uint8_t* data, size_t length) override {
        if (length != 20 || !data) {
            Trace("Structure event of %zu bytes refused.\n", length);
            return 0;
        }
        WorldStructure* w = StructureById(LoadU32LE(data));
        const float point[3] = {LoadF32LE(data + 4), LoadF32LE(data + 8), LoadF32LE(data + 12)};
        const float damage = LoadF32LE(data + 16);
        // Only the owner applies the hit; the copies learn the result from a structure state
        // message.
        if (!w || !w->object || !w->local || !FinitePoint(point) || !std::isfinite(damage)) return 0;
        w->TakeHit(point, damage);
        return 1;
    }
};

}  // namespace

// Each call allocates a new handler that nothing here keeps or deletes, so it belongs to the
// caller.
NetMessageHandler* MakeHealthDamageHandler() { return new HealthDamageHandler; }
NetMessageHandler* MakeStructureStateHandler() { return new StructureStateHandler; }
NetMessageHandler* MakeStructureEventHandler() { return new StructureEventHandler; }

// Sends a hit to the owner alone. OwnerMask reads the owner's row from the upper bits of the net
// id, which is why an id of 0 is refused. Returns 0 without a session, an id or a point, and
// otherwise what NetSend returns.
int SendHealthDamageMessage(NetGame* game, uint32_t netId, const float point[3], float amount) {
    NetSession* session = NetGameSession(game);
    if (!session || netId == 0 || !point) return 0;
    uint8_t p[20];
    StoreU32LE(p, netId);
    // The three coordinates land at offsets 4, 8 and 12, between the id and the amount.
    for (int k = 0; k < 3; ++k) StoreF32LE(p + 4 + 4 * k, point[k]);
    StoreF32LE(p + 16, amount);
    return NetSend(session, OwnerMask(netId), GetWireType(kHealthDamageIndex), p, sizeof p, true, nullptr);
}

// m.flags is not sent; the receiver works out the destroyed flag from the state and keeps its own
// other flags.
int SendStructureStateMessage(NetGame* game, const StructureStateMessage& m) {
    NetSession* session = NetGameSession(game);
    if (!session) return 0;
    uint8_t p[16];
    StoreU32LE(p, m.netId);
    StoreU32LE(p + 4, m.sequence);
    StoreI32LE(p + 8, m.state);
    StoreF32LE(p + 12, m.hitPoints);
    return NetSend(session, session->Players().GroupMask(2), GetWireType(kStructureStateIndex), p, sizeof p, true,
                   nullptr);
}

// Has the same layout as the health damage message, so the wire type alone tells a receiver which
// of the two lists to search.
int SendStructureEventMessage(NetGame* game, uint32_t netId, const float point[3], float damage) {
    NetSession* session = NetGameSession(game);
    if (!session || netId == 0 || !point) return 0;
    uint8_t p[20];
    StoreU32LE(p, netId);
    for (int k = 0; k < 3; ++k) StoreF32LE(p + 4 + 4 * k, point[k]);
    StoreF32LE(p + 16, damage);
    return NetSend(session, OwnerMask(netId), GetWireType(kStructureEventIndex), p, sizeof p, true, nullptr);
}

NetMessageHandler* MakeHealthStateHandler() { return new HealthStateHandler; }
NetMessageHandler* MakeGateStateHandler() { return new GateStateHandler; }

int SendHealthStateMessage(NetGame* game, const HealthStateMessage& m) {
    NetSession* session = NetGameSession(game);
    if (!session) return 0;
    uint8_t p[kHealthStatePayload];
    StoreU32LE(p, m.netId);
    StoreU32LE(p + 4, m.sequence);
    // The test comes before the narrowing, so any nonzero value arrives as 1.
    p[8] = uint8_t(m.destroyed != 0);
    // The single byte at 8 puts the floats on odd offsets. They are stored byte by byte, since a
    // plain struct would normally be padded there and no longer match the handler.
    StoreF32LE(p + 9, m.hitPoints);
    StoreF32LE(p + 13, m.smoke);
    StoreF32LE(p + 17, m.look);
    return NetSend(session, session->Players().GroupMask(2), GetWireType(kHealthStateIndex), p, sizeof p, true, nullptr);
}

// The handler accepts exactly these 13 bytes, so a new field needs a change to its length check as
// well.
int SendGateStateMessage(NetGame* game, uint32_t netId, uint32_t sequence, uint8_t proximity, int32_t state) {
    NetSession* session = NetGameSession(game);
    if (!session) return 0;
    uint8_t p[13];
    StoreU32LE(p, netId);
    StoreU32LE(p + 4, sequence);
    p[8] = proximity;
    StoreI32LE(p + 9, state);
    return NetSend(session, session->Players().GroupMask(2), GetWireType(kGateStateIndex), p, sizeof p, true, nullptr);
}

}  // namespace velmora
