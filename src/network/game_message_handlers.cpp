/*
 * Turns received game messages into changes of the local game, and sends this machine's ready
 * messages. Fortress, set-up and statistic messages are passed on or applied during the call,
 * while a game end only raises a flag and script messages wait in a queue until popped. The ready
 * flags live in the session's handler object for index 59; the send and query functions reach it
 * through FindGameHandler, so they work on the same state that arriving messages change.
 */
#include "network/game_message_handlers.h"

#include <cstdio>

#include "frontend/front_end_state.h"
#include "game/app_state.h"
#include "gameui/hud/game_screen_gui.h"
#include "network/game_message_table.h"
#include "network/net_game.h"
#include "network/net_game_links.h"
#include "network/net_object_registry.h"
#include "network/net_session.h"
#include "network/script_messages.h"
#include "network/stat_messages.h"
#include "platform/base/byte_io.h"
#include "platform/base/trace.h"

namespace velmora {

namespace {

int Refused(const char* what, size_t length) {
    Trace("%s of %zu bytes refused.\n", what, length);
    return 0;
}

// The game this session belongs to: the current machine's game, when its
// session is this one (a message of another machine's session is refused).
NetGame* GameOf(NetSession* session) {
    NetGame* game = NetGameOfSession(session);
    if (game) return game;
    game = TheNetGame;
    return game && NetGameSession(game) == session ? game : nullptr;
}

// One object serves the whole family of fortress events, so the index is recovered from the wire
// type. Applying the event now or holding it is left to the game's registry.
class FortEventHandler final : public NetMessageHandler {
public:
    int Handle(NetSession* session, const uint32_t*, const uint32_t*, uint32_t wireType, const uint8_t* data,
               size_t length) override {
        NetGame* game = GameOf(session);
        if (!game) return 0;
        return RegistryApplyOrHold(NetGameRegistry(game), WireIndex(wireType), data, length);
    }
};

class StatHandler final : public NetMessageHandler {
public:
    int Handle(NetSession*, const uint32_t*, const uint32_t*, uint32_t wireType, const uint8_t* data,
               size_t length) override {
        // The index carries the meaning: 60 sets and 61 adds for a player row, 62 sets and 63 adds
        // for a team row. The six bytes are the row, a byte offset and a little-endian 32-bit
        // value.
        const MessageIndex index = WireIndex(wireType);
        if (length != 6 || !data) return Refused("Statistic", length);
        const bool team = index == 62 || index == 63;
        const bool add = index == 61 || index == 63;
        const uint8_t row = data[0], offset = data[1];
        const uint32_t limit = team ? kTeamStatLastOffset : kPlayerStatLastOffset;
        // Row and offset go straight into the pointer arithmetic below, so both are bounded here.
        // The offset counts bytes and must be a multiple of 4: 8 means the third figure, logged as
        // 2, while 6 is refused.
        if (row >= 4 || offset % 4 != 0 || offset > limit) return Refused("Statistic", length);
        if (!Score) {
            LogStatistic("refused", team, add, row, offset / 4, int32_t(LoadU32LE(data + 2)));
            return Refused("Statistic", length);
        }
        // The goals page of the information panel shows these figures.
        if (TheGameScreenGui) TheGameScreenGui->RefreshIfShowing(kGoalsPageGoals);
        uint8_t* field = (team ? Score->teamRecords[row] : Score->records[row]) + offset;
        const uint32_t value = LoadU32LE(data + 2);
        // The addition is unsigned, so an added value can also lower the figure: 10 plus
        // 0xFFFFFFFD wraps to 7.
        StoreU32LE(field, add ? LoadU32LE(field) + value : value);
        LogStatistic("got", team, add, row, offset / 4, int32_t(value));
        return 1;
    }
};

class WorldSelectionHandler final : public NetMessageHandler {
public:
    int Handle(NetSession* session, const uint32_t*, const uint32_t*, uint32_t, const uint8_t* data,
               size_t length) override {
        NetGame* game = GameOf(session);
        if (!game || length != 16) return Refused("World selection", length);
        const WorldSelection s{LoadU32LE(data), LoadU32LE(data + 4), LoadU32LE(data + 8), LoadU32LE(data + 12)};
        // A message with nothing selected, or one that NetGameSelectWorld turns down, still counts
        // as handled and prints nothing.
        if (s.selected == 0 || !NetGameSelectWorld(game, s)) return 1;
        char text[128];
        std::snprintf(text, sizeof text, "\r\n%d player game.\r\n", int(s.playerCount));
        NetGameConsole(game, text);
        std::snprintf(text, sizeof text, "Server has selected world %d %s\r\n", int(s.world),
                      s.night ? "at night" : "in the daytime");
        NetGameConsole(game, text);
        return 1;
    }
};

class GameStateHandler final : public NetMessageHandler {
public:
    int Handle(NetSession* session, const uint32_t*, const uint32_t*, uint32_t, const uint8_t* data,
               size_t length) override {
        NetGame* game = GameOf(session);
        if (!game || length != 4) return Refused("Game state", length);
        const uint32_t state = LoadU32LE(data);
        NetGameSetState(game, state);
        static const char* const kTexts[] = {nullptr, "\r\nStarting game.\r\n", "\r\nServer has canceled game.\r\n",
                                             "\r\nServer is full.\r\n"};
        // The state has already been passed on, whatever its value. The range test keeps other
        // values from indexing kTexts, where 0 has no text.
        if (state >= 1 && state <= 3) NetGameConsole(game, kTexts[state]);
        return 1;
    }
};

class ReadyCheckHandler final : public NetMessageHandler {
public:
    int Handle(NetSession* session, const uint32_t*, const uint32_t*, uint32_t, const uint8_t* data,
               size_t length) override {
        NetGame* game = GameOf(session);
        if (!game || length != 2) return Refused("Ready check", length);
        if (data[0] == 0xFF) {
            NetGameAllReady(game, data[1]);
        } else if (data[0] < 4) {
            NetGameRowReady(game, data[0], data[1]);
        } else {
            return Refused("Ready check", length);
        }
        return 1;
    }
};

class GameEndHandler final : public NetMessageHandler {
public:
    int Handle(NetSession*, const uint32_t*, const uint32_t*, uint32_t, const uint8_t* data, size_t length) override {
        if (length != 4 || !data) return Refused("Game end", length);
        // The game frame runs in these two modes; elsewhere (the front end,
        // a load) there is no game to leave or restart.
        if (App.appMode != kAppModeInGame && App.appMode != kAppModeInBuilder) return Refused("Game end", length);
        switch (LoadU32LE(data)) {
            case kGameEndLeave: GameOver = 1; return 1;       // the game frame passes to LeaveGame
            case kGameEndRestart: RestartPending = 1; return 1;  // checked by the next game frame
            default: return Refused("Game end", length);
        }
    }
};

// The cast holds because FindGameHandler returns an object only when its entry has the factory of
// index 59, which makes a ReadyHandler. Null passes through for the callers to test.
ReadyHandler* ReadyOf(NetGame* game) {
    return static_cast<ReadyHandler*>(FindGameHandler(NetGameSession(game), 59));
}

}  // namespace

// The addresses of these functions serve as identities: HandlerList shares one object among
// entries with the same factory, and FindGameHandler compares factories before it returns an
// object. Each call makes a new object, which the list deletes.
NetMessageHandler* MakeFortEventHandler() { return new FortEventHandler; }
NetMessageHandler* MakeStatHandler() { return new StatHandler; }
NetMessageHandler* MakeReadyHandler() { return new ReadyHandler; }
NetMessageHandler* MakeScriptMessageHandler() { return new ScriptMessageQueue; }
NetMessageHandler* MakeWorldSelectionHandler() { return new WorldSelectionHandler; }
NetMessageHandler* MakeGameStateHandler() { return new GameStateHandler; }
NetMessageHandler* MakeReadyCheckHandler() { return new ReadyCheckHandler; }
NetMessageHandler* MakeGameEndHandler() { return new GameEndHandler; }

NetMessageHandler* FindGameHandler(NetSession* session, MessageIndex index) {
    if (!session || GameHandlerFactory(index) == nullptr) return nullptr;
    session->Handlers().RebuildIfDirty();
    const NetHandlerEntry* e = session->Handlers().Find(GetWireType(index));
    // Only an object this table made is the one the caller expects.
    return e && e->factory == GameHandlerFactory(index) ? e->object : nullptr;
}

int ReadyHandler::Handle(NetSession*, const uint32_t*, const uint32_t*, uint32_t, const uint8_t* data,
                         size_t length) {
    if (length != 2 || !data) return Refused("Ready", length);
    // Read as signed, the row byte 0xFF that SendReady writes becomes -1, the host's word. {2, 1}
    // sets rowReady[2] and clears notReady, while {2, 0} leaves rowReady[2] alone and sets
    // notReady, which by itself makes AllPlayersReady false.
    const int8_t row = int8_t(data[0]);
    if (row >= 4) return Refused("Ready", length);
    if (row < 0)
        hostSaid = 1;
    else if (data[1])
        rowReady[row] = 1;
    notReady = data[1] ? 0 : 1;
    return 1;
}

int SendReadyToAll(NetGame* game, uint8_t value) {
    NetSession* session = NetGameSession(game);
    ReadyHandler* h = ReadyOf(game);
    if (!session || !h) return 0;
    const int32_t row = session->Players().GetLocalPlayerIndex();
    if (row < 0 || row >= 4) return 0;
    const uint8_t p[2] = {uint8_t(row), value};
    // The row indexes rowReady, hence the range test above. Setting the flag here lets
    // AllPlayersReady count this machine without a received message.
    h->rowReady[row] = 1;
    return NetSend(session, session->Players().GroupMask(2), GetWireType(59), p, sizeof p, true, nullptr);
}

int SendReady(NetGame* game, uint8_t value) {
    NetSession* session = NetGameSession(game);
    if (!session) return 0;
    const uint8_t p[2] = {0xFF, value};
    return NetSend(session, session->Players().GroupMask(2), GetWireType(59), p, sizeof p, true, nullptr);
}

// Rows without a player do not hold up the result: with players in rows 0 and 2, flags {1, 0, 1,
// 0} are enough. hostSaid is not consulted, and a missing session or handler counts as not ready.
bool AllPlayersReady(NetGame* game) {
    NetSession* session = NetGameSession(game);
    ReadyHandler* h = ReadyOf(game);
    if (!session || !h || h->notReady) return false;
    for (int32_t row = 0; row < 4; ++row)
        if (session->Players().IdOfRow(row) != 0 && !h->rowReady[row]) return false;
    return true;
}

// Handle never lowers rowReady or hostSaid, so flags from an earlier round would still count in
// the next one unless they are cleared here.
void ClearReadyStates(NetGame* game) {
    ReadyHandler* h = ReadyOf(game);
    if (!h) return;
    for (uint8_t& r : h->rowReady) r = 0;
    h->hostSaid = h->notReady = 0;
}

int ScriptMessageQueue::Handle(NetSession*, const uint32_t*, const uint32_t*, uint32_t, const uint8_t* data,
                               size_t length) {
    if (length != 20 || !data) return Refused("Script message", length);
    uint32_t words[5];
    for (int i = 0; i < 5; ++i) words[i] = LoadU32LE(data + 4 * i);
    return Append(words) ? 1 : 0;
}

// Links are node indices, with kNoNode marking the end. The node is taken before any link changes,
// so a failed Take leaves the queue as it was. A reused node may hold an old link, hence the
// explicit end mark.
bool ScriptMessageQueue::Append(const uint32_t words[5]) {
    const uint32_t n = nodes_.Take();
    if (n == kNoNode) return false;
    for (int i = 0; i < 5; ++i) nodes_[n].words[i] = words[i];
    nodes_[n].next = kNoNode;
    if (tail_ == kNoNode)
        head_ = n;
    else
        nodes_[tail_].next = n;
    tail_ = n;
    return true;
}

bool ScriptMessageQueue::Peek(uint32_t out[5]) const {
    if (head_ == kNoNode) return false;
    for (int i = 0; i < 5; ++i) out[i] = nodes_[head_].words[i];
    return true;
}

bool ScriptMessageQueue::Pop(uint32_t out[5]) {
    if (!Peek(out)) return false;
    const uint32_t n = head_;
    head_ = nodes_[n].next;
    // When the last message goes, tail_ must be reset too; otherwise the next Append would link
    // its node behind one already returned, and head_ would stay empty.
    if (head_ == kNoNode) tail_ = kNoNode;
    nodes_.Return(n);
    return true;
}

void ScriptMessageQueue::Clear() {
    while (head_ != kNoNode) {
        const uint32_t n = head_;
        head_ = nodes_[n].next;
        nodes_.Return(n);
    }
    tail_ = kNoNode;
}

}  // namespace velmora
