/*
 * Packs the world choice, game state and ready check into small little-endian payloads and passes
 * them to the session under the wire type of their message index. The broadcasts share one helper,
 * while an answer to a single player goes by DirectPlay id. The same index-to-wire-type lookup
 * fills the handler list a session is made with, so both directions agree on the types.
 */
#include "network/net_game_messages.h"

#include <vector>

#include "network/game_message_table.h"

#include "network/net_game.h"
#include "network/net_game_object.h"
#include "network/net_game_start.h"
#include "network/net_session.h"
#include "network/wire_type_table.h"
#include "platform/base/byte_io.h"

namespace velmora {

namespace {

int Send(NetSession* session, PlayerMask mask, MessageIndex index, const uint8_t* payload, size_t length) {
    if (!session) return 0;
    return NetSend(session, mask, GetWireType(index), payload, length, true, nullptr);
}

}  // namespace

PlayerMask OthersMask(NetSession* session) { return session ? session->Players().GroupMask(2) : 0; }

int SendWorldSelection(NetSession* session, const WorldSelection& world) {
    uint8_t p[16];
    // A marker of 0 means that no world is stored, so a selection sent without one goes out as 1.
    StoreU32LE(p, world.selected ? world.selected : 1);
    StoreU32LE(p + 4, world.world);
    StoreU32LE(p + 8, world.night);
    StoreU32LE(p + 12, world.playerCount);
    return Send(session, OthersMask(session), kWorldSelectionIndex, p, sizeof p);
}

int SendGameState(NetSession* session, PlayerMask mask, uint32_t state) {
    uint8_t p[4];
    StoreU32LE(p, state);
    return Send(session, mask, kGameStateIndex, p, sizeof p);
}

// Addressing by id instead of mask lets the host answer just the player it turned away.
int SendGameStateToPlayer(NetSession* session, DPID player, uint32_t state) {
    if (!session) return 0;
    uint8_t p[4];
    StoreU32LE(p, state);
    return SendToPlayer(session, player, GetWireType(kGameStateIndex), p, sizeof p, true, nullptr);
}

// A flag of 0 means ready and 1 means giving up: row 2 standing ready goes out as the bytes 2, 0.
int SendReadyCheck(NetSession* session, uint8_t row, uint8_t flag) {
    const uint8_t p[2] = {row, flag};
    return Send(session, OthersMask(session), kReadyCheckIndex, p, sizeof p);
}


// The list is built on the first call and then left unchanged, so the returned pointer stays good.
// Indices without a handler are skipped, so a position in the list is not a message index.
const NetHandlerEntry* NetGameHandlerEntries(int32_t* count) {
    // Every game message with a handler: the game message table's.
    static const std::vector<NetHandlerEntry> entries = [] {
        std::vector<NetHandlerEntry> list;
        for (MessageIndex i = 0; i < kMessageIndexCount; ++i)
            if (NetHandlerFactory factory = GameHandlerFactory(i)) list.push_back({GetWireType(i), factory, nullptr});
        return list;
    }();
    if (count) *count = int32_t(entries.size());
    return entries.data();
}

}  // namespace velmora
