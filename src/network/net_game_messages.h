// The messages the network game object sends and answers itself: the
// host's world choice (10), the game state (11: 1 started, 2 cancelled,
// 3 full) and the start-of-battle ready check (12: a row's ready, or with
// row 0xFF the host's all-ready).
#pragma once

#include <cstdint>

#include "host/net/direct_play.h"
#include "network/message_index.h"
#include "network/net_message_handler.h"
#include "network/player_mask.h"

namespace velmora {

class NetSession;
struct WorldSelection;

inline constexpr MessageIndex kWorldSelectionIndex = 10;
inline constexpr MessageIndex kGameStateIndex = 11;
inline constexpr MessageIndex kReadyCheckIndex = 12;
inline constexpr MessageIndex kScriptMessageIndex = 54;
inline constexpr MessageIndex kFileTransferIndex = 50;
inline constexpr uint8_t kAllRowsReady = 0xFF;

inline constexpr uint32_t kGameStateStarted = 1;
inline constexpr uint32_t kGameStateCancelled = 2;
inline constexpr uint32_t kGameStateFull = 3;

// Every other player at level 2 (the destination of the broadcasts).
PlayerMask OthersMask(NetSession* session);

// 1 sent (or nothing to send), 0 failed.
int SendWorldSelection(NetSession* session, const WorldSelection& world);
int SendGameState(NetSession* session, PlayerMask mask, uint32_t state);
int SendGameStateToPlayer(NetSession* session, DPID player, uint32_t state);
int SendReadyCheck(NetSession* session, uint8_t row, uint8_t flag);

// The handler entries a session of the game is made with: every game
// message of the table (the handlers of 10..12 among them).
const NetHandlerEntry* NetGameHandlerEntries(int32_t* count);

}  // namespace velmora
