// Network identity of the world's shared objects (structures and the
// health-controlled objects): who hosts them, the ids the host hands out
// and the session's table of objects by id.
#pragma once

#include <cstdint>

namespace velmora {

class NetGame;

// Whether this machine hosts the game (false without a game).
bool NetGameIsHost(const NetGame* game);
// This machine's next network object id: its player row in the top bits
// (the host's row is 0), a serial below. 0 without a game.
uint32_t TakeNetObjectId(NetGame* game);
// Enters an object in the session's table under its id (replacing what
// was there); nothing without a game.
void EnterNetObject(NetGame* game, uint32_t netId, void* object);
// The object entered under the id, or null.
void* FindNetObject(const NetGame* game, uint32_t netId);

}  // namespace velmora
