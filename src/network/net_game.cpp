#include "network/net_game.h"

namespace velmora {

class NetGame {};

// The one network game of the program (null in single player).
NetGame* TheNetGame = nullptr;

void NetGameSetGameParams(NetGame*, PlayerLeftRoutine, ConnectionLostRoutine) {}

void CloseNetGame(NetGame** game) {
    delete *game;
    *game = nullptr;
}

void SyncAllToNetwork(uint32_t) {}

}  // namespace velmora
