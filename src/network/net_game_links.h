// What the game messages need of the network game object: its session,
// its message registry and the few answers of its start-of-game state
// (world selection, game state, ready rows, console). Each machine's state
// hangs off its NetGame, so that tests can run several machines in one
// process by switching TheNetGame around each machine's calls.
#pragma once

#include <cstdint>

#include "network/net_game_object.h"

namespace velmora {

class NetGame;
class NetSession;
class NetObjectRegistry;
struct CameraFocusSlot;

// The open session of the network game, or null.
NetSession* NetGameSession(NetGame* game);
// Binds a session to the game (null: none).
void SetNetGameSession(NetGame* game, NetSession* session);
// The registry of fortress messages (made with the game; null without one).
NetObjectRegistry* NetGameRegistry(NetGame* game);

// The world the host selected (message 10): stored once; later ones are
// ignored. Whether this one was stored.
bool NetGameSelectWorld(NetGame* game, const WorldSelection& selection);
const WorldSelection* NetGameWorld(const NetGame* game);
// The game state the host sent (message 11).
void NetGameSetState(NetGame* game, uint32_t state);
uint32_t NetGameState(const NetGame* game);
// The start-of-battle ready check (message 12): one row, or every row.
void NetGameRowReady(NetGame* game, int32_t row, uint8_t flag);
void NetGameAllReady(NetGame* game, uint8_t flag);
uint8_t NetGameRowReadyFlag(const NetGame* game, int32_t row);
// Where the four rows look (never null): switched on per row as the battle
// begins (SetPlayerCameraActive), the points as the focus messages told
// them. The tiered senders' and the sound sender's distances are measured
// from these points.
CameraFocusSlot* NetGameFocus(NetGame* game);
// Appends a text to the game's console.
void NetGameConsole(NetGame* game, const char* text);
const char* NetGameConsoleText(const NetGame* game);

}  // namespace velmora
