// The handler objects of the game messages built here (the fortress events,
// the statistics, the ready messages, the script queue and the host's
// start-of-game messages), and how a machine finds the handler object of
// an index in its session.
#pragma once

#include <cstdint>

#include "network/message_index.h"
#include "network/net_message_handler.h"
#include "network/node_pool.h"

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

// Message 54: the script messages waiting for this machine's scripts, oldest
// first. Each waits in a 24-byte node {next, five words} from the queue's
// own free list, which grows by 16 nodes; a node is reused once read, so a
// steady flow of messages allocates nothing.
class ScriptMessageQueue final : public NetMessageHandler {
public:
    static constexpr uint32_t kNodeGrowth = 16;

    int Handle(NetSession* session, const uint32_t* from, const uint32_t* to, uint32_t wireType, const uint8_t* data,
               size_t length) override;
    // false when no node could be had (the message is dropped).
    bool Append(const uint32_t words[5]);
    // The oldest message's words; false when none waits.
    bool Peek(uint32_t out[5]) const;
    bool Pop(uint32_t out[5]);
    // Every waiting message goes; its nodes return to the free list.
    void Clear();
    uint32_t Count() const { return nodes_.InUse(); }
    // Nodes made so far (waiting and free).
    uint32_t Capacity() const { return nodes_.Capacity(); }

private:
    struct Node {
        uint32_t next = kNoNode;
        uint32_t words[5] = {};
    };
    static_assert(sizeof(Node) == 24);
    NodePool<Node> nodes_{kNodeGrowth};
    uint32_t head_ = kNoNode;
    uint32_t tail_ = kNoNode;
};

// The ready messages of the set-up screen.
int SendReadyToAll(NetGame* game, uint8_t value);
int SendReady(NetGame* game, uint8_t value);
// Every row holding a player has said ready and no one took it back.
bool AllPlayersReady(NetGame* game);
void ClearReadyStates(NetGame* game);

}  // namespace velmora
