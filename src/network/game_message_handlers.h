// The handler objects of the game messages built here (the fortress events,
// the statistics, the ready messages, the script queue and the host's
// start-of-game messages), and how a machine finds the handler object of
// an index in its session.
#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "network/message_index.h"
#include "network/net_message_handler.h"

namespace velmora {

class NetGame;
class NetSession;

NetMessageHandler* MakeFortEventHandler();
NetMessageHandler* MakeStatHandler();
NetMessageHandler* MakeReadyHandler();
NetMessageHandler* MakeScriptMessageHandler();
NetMessageHandler* MakeWorldSelectionHandler();
NetMessageHandler* MakeGameStateHandler();
NetMessageHandler* MakeReadyCheckHandler();
// Message 70, the end or restart of the game: only while the game frame
// runs; code 0 leaves the game, 1 restarts the mission.
NetMessageHandler* MakeGameEndHandler();
inline constexpr uint32_t kGameEndLeave = 0;
inline constexpr uint32_t kGameEndRestart = 1;

// The handler object of an index in the session's table (null when none).
NetMessageHandler* FindGameHandler(NetSession* session, MessageIndex index);

// Message 59: per-row ready flags, the host's word and the not-ready flag.
class ReadyHandler final : public NetMessageHandler {
public:
    int Handle(NetSession* session, const uint32_t* from, const uint32_t* to, uint32_t wireType, const uint8_t* data,
               size_t length) override;
    uint8_t rowReady[4] = {};
    uint8_t hostSaid = 0;
    uint8_t notReady = 0;
};

// Message 54: the script messages waiting for this machine's scripts.
class ScriptMessageQueue final : public NetMessageHandler {
public:
    int Handle(NetSession* session, const uint32_t* from, const uint32_t* to, uint32_t wireType, const uint8_t* data,
               size_t length) override;
    void Append(const uint32_t words[5]);
    std::deque<std::array<uint32_t, 5>> queue;
};

// The ready messages of the set-up screen.
int SendReadyToAll(NetGame* game, uint8_t value);
int SendReady(NetGame* game, uint8_t value);
// Every row holding a player has said ready and no one took it back.
bool AllPlayersReady(NetGame* game);
void ClearReadyStates(NetGame* game);

}  // namespace velmora
