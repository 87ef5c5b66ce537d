// The network game object of a multiplayer game; null in single player.
//
// First version: no session can be opened yet, so the object never exists;
// the calls the frame makes are harmless on a null game.
#pragma once

#include <cstdint>

namespace velmora {

class NetGame;
using PlayerLeftRoutine = int (*)(uint32_t playerId);
using ConnectionLostRoutine = int (*)();

// The network game; null in single player.
extern NetGame* TheNetGame;

// Installs the two callbacks of a starting game, or removes them (nulls).
void NetGameSetGameParams(NetGame* game, PlayerLeftRoutine onPlayerLeft, ConnectionLostRoutine onConnectionLost);
// Closes the session and deletes the object; clears the pointer.
void CloseNetGame(NetGame** game);
// Brings every replicated timer to the clock's time.
void SyncAllToNetwork(uint32_t time);

}  // namespace velmora
