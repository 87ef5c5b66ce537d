#include "network/world_object_messages.h"

#include <cmath>

#include "network/fort_net.h"
#include "network/net_game_links.h"
#include "network/net_session.h"
#include "platform/base/byte_io.h"
#include "platform/base/trace.h"
#include "unit/structure_health.h"
#include "unit/world_structures.h"
#include "world/jump_gate.h"
#include "world/world_model.h"

namespace velmora {

namespace {

constexpr MessageIndex kHealthStateIndex = 64, kGateStateIndex = 69;

StructureHealth* HealthById(uint32_t id) {
    if (id == 0) return nullptr;
    for (StructureHealth* h : StructureHealthRecords)
        if (h && h->netId == id) return h;
    return nullptr;
}

JumpGate* GateById(uint32_t id) {
    if (id == 0) return nullptr;
    for (JumpGate* g : JumpGates)
        if (g && g->netId == id) return g;
    return nullptr;
}

class HealthStateHandler final : public NetMessageHandler {
public:
    int Handle(NetSession*, const uint32_t*, const uint32_t*, uint32_t, const uint8_t* data, size_t length) override {
        if (length != 21 || !data) {
            Trace("Health state of %zu bytes refused.\n", length);
            return 0;
        }
        StructureHealth* h = HealthById(LoadU32LE(data));
        const float hp = LoadF32LE(data + 9), smoke = LoadF32LE(data + 13), look = LoadF32LE(data + 17);
        if (!h || !h->object || !std::isfinite(hp) || !std::isfinite(smoke) || !std::isfinite(look)) return 0;
        const uint32_t sequence = LoadU32LE(data + 4);
        if (sequence <= h->sequence) return 1;
        h->sequence = sequence;
        WorldObject& o = *h->object;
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
        gate->ApplyNetState(m);
        return 1;
    }
};

}  // namespace

NetMessageHandler* MakeHealthStateHandler() { return new HealthStateHandler; }
NetMessageHandler* MakeGateStateHandler() { return new GateStateHandler; }

int SendHealthStateMessage(NetGame* game, const HealthStateMessage& m) {
    NetSession* session = NetGameSession(game);
    if (!session) return 0;
    uint8_t p[21];
    StoreU32LE(p, m.netId);
    StoreU32LE(p + 4, m.sequence);
    p[8] = uint8_t(m.destroyed != 0);
    StoreF32LE(p + 9, m.hitPoints);
    StoreF32LE(p + 13, m.smoke);
    StoreF32LE(p + 17, m.look);
    return NetSend(session, session->Players().GroupMask(2), GetWireType(kHealthStateIndex), p, sizeof p, true, nullptr);
}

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
