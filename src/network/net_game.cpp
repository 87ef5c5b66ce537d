#include "network/net_game.h"
#include "network/net_game_object.h"

namespace velmora {

// The one network game of the program (null in single player).
NetGame* TheNetGame = nullptr;

void NetGameSetGameParams(NetGame*, PlayerLeftRoutine, ConnectionLostRoutine) {}

void CloseNetGame(NetGame** game) {
    delete *game;
    *game = nullptr;
}

void SyncAllToNetwork(uint32_t) {}

}  // namespace velmora
