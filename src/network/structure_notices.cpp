/*
 * Keeps notices that give an object its NetId until the object exists to take it. Handle only
 * checks and queues a message; Tick later offers each queued notice to the objects of its kind and
 * drops those accepted. The sender packs the same three little-endian words that Handle reads:
 * kind, number, id.
 */
#include "network/structure_notices.h"

#include "network/net_game.h"
#include "network/net_game_links.h"
#include "network/net_session.h"
#include "network/wire_type_table.h"
#include "platform/base/byte_io.h"
#include "platform/base/clock.h"
#include "platform/base/trace.h"
#include "unit/structure_health.h"
#include "unit/world_structures.h"
#include "world/jump_gate.h"

namespace velmora {

namespace {
bool Offer(const StructureNoticeList::Notice& n) {
    switch (n.kind) {
        case kNoticeWorldStructure: return WorldStructure::OnNetState(n.number, n.netId);
        case kNoticeHealthController: return StructureHealth::OnNetState(n.number, n.netId);
        case kNoticeJumpGate:
            // The list may have empty entries. The first gate to accept the number ends the
            // search; if none does, the notice stays queued.
            for (JumpGate* gate : JumpGates)
                if (gate && gate->AssignNetId(int32_t(n.number), n.netId)) return true;
            return false;
        default: return false;
    }
}
}  // namespace

StructureNoticeList::StructureNoticeList() {
    hookFlags |= kHasTick;
    waiting.reserve(32);
}

int StructureNoticeList::Handle(NetSession*, const uint32_t*, const uint32_t*, uint32_t, const uint8_t* data,
                                size_t length) {
    if (length != 12 || !data) {
        Trace("Structure notice of %zu bytes refused.\n", length);
        return 0;
    }
    const Notice n{LoadU32LE(data), LoadU32LE(data + 4), LoadU32LE(data + 8)};
    if (n.kind < kNoticeWorldStructure || n.kind > kNoticeJumpGate) {
        Trace("Structure notice of kind %u refused.\n", n.kind);
        return 0;
    }
    waiting.push_back(n);
    return 1;
}

void StructureNoticeList::Tick(NetSession*) {
    const uint32_t now = NowMs();
    // The first pass runs at once, whatever the clock shows. The unsigned difference stays right
    // when the clock wraps: from 0xFFFFFFF0 to 20 is 36 ms.
    if (passes != 0 && now - lastPass_ < kStructureNoticePeriodMs) return;
    lastPass_ = now;
    ++passes;
    // Erasing moves the next notice into place i, so i advances only past a notice that stays.
    for (size_t i = 0; i < waiting.size();) {
        if (Offer(waiting[i]))
            waiting.erase(waiting.begin() + ptrdiff_t(i));
        else
            ++i;
    }
}

NetMessageHandler* MakeStructureNoticeHandler() { return new StructureNoticeList; }

int SendStructureNoticeMessage(NetGame* game, uint32_t kind, uint32_t number, uint32_t netId) {
    NetSession* session = NetGameSession(game);
    if (!session || kind < kNoticeWorldStructure || kind > kNoticeJumpGate || netId == 0) return 0;
    uint8_t p[12];
    StoreU32LE(p, kind);
    StoreU32LE(p + 4, number);
    StoreU32LE(p + 8, netId);
    return NetSend(session, session->Players().GroupMask(2), GetWireType(kStructureNoticeIndex), p, sizeof p, true,
                   nullptr);
}

}  // namespace velmora
