#include "network/net_game_messages.h"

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

class WorldSelectionHandler final : public NetMessageHandler {
public:
    int Handle(NetSession* session, const uint32_t*, const uint32_t*, uint32_t, const uint8_t* data,
               size_t length) override {
        NetGame* game = NetGameOfSession(session);
        if (!game || length < 16) return 0;
        if (game->world.selected) return 1;
        game->world.selected = LoadU32LE(data);
        game->world.world = LoadU32LE(data + 4);
        game->world.night = LoadU32LE(data + 8);
        game->world.playerCount = LoadU32LE(data + 12);
        if (!game->world.selected) game->world.selected = 1;
        ConsolePrint(game, "\r\n%d player game.\r\n", int(game->world.playerCount));
        ConsolePrint(game, "Server has selected world %d %s\r\n", int(game->world.world),
                     game->world.night ? "at night" : "in the daytime");
        return 1;
    }
};

class GameStateHandler final : public NetMessageHandler {
public:
    int Handle(NetSession* session, const uint32_t*, const uint32_t*, uint32_t, const uint8_t* data,
               size_t length) override {
        NetGame* game = NetGameOfSession(session);
        if (!game || length < 4) return 0;
        const uint32_t state = LoadU32LE(data);
        game->waitState = int32_t(state);
        if (state == kGameStateStarted) ConsolePrint(game, "\r\nStarting game.\r\n");
        if (state == kGameStateCancelled) ConsolePrint(game, "\r\nServer has canceled game.\r\n");
        if (state == kGameStateFull) ConsolePrint(game, "\r\nServer is full.\r\n");
        return 1;
    }
};

class ReadyCheckHandler final : public NetMessageHandler {
public:
    int Handle(NetSession* session, const uint32_t*, const uint32_t*, uint32_t, const uint8_t* data,
               size_t length) override {
        NetGame* game = NetGameOfSession(session);
        if (!game || length < 2) return 0;
        if (data[0] == kAllRowsReady) AllReady(game, data[1]);
        else if (data[0] < 4) RowReady(game, data[0], data[1]);
        else return 0;
        return 1;
    }
};

}  // namespace

PlayerMask OthersMask(NetSession* session) { return session ? session->Players().GroupMask(2) : 0; }

int SendWorldSelection(NetSession* session, const WorldSelection& world) {
    uint8_t p[16];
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

int SendGameStateToPlayer(NetSession* session, DPID player, uint32_t state) {
    if (!session) return 0;
    uint8_t p[4];
    StoreU32LE(p, state);
    return SendToPlayer(session, player, GetWireType(kGameStateIndex), p, sizeof p, true, nullptr);
}

int SendReadyCheck(NetSession* session, uint8_t row, uint8_t flag) {
    const uint8_t p[2] = {row, flag};
    return Send(session, OthersMask(session), kReadyCheckIndex, p, sizeof p);
}

NetMessageHandler* MakeWorldSelectionHandler() { return new WorldSelectionHandler; }
NetMessageHandler* MakeGameStateHandler() { return new GameStateHandler; }
NetMessageHandler* MakeReadyCheckHandler() { return new ReadyCheckHandler; }

const NetHandlerEntry* NetGameHandlerEntries(int32_t* count) {
    static const NetHandlerEntry entries[] = {
        {GetWireType(kWorldSelectionIndex), MakeWorldSelectionHandler, nullptr},
        {GetWireType(kGameStateIndex), MakeGameStateHandler, nullptr},
        {GetWireType(kReadyCheckIndex), MakeReadyCheckHandler, nullptr},
    };
    if (count) *count = int32_t(sizeof entries / sizeof entries[0]);
    return entries;
}

}  // namespace velmora
