// The player table's callbacks of the network game: a player joined, a
// player left, the session was lost. They count the players, refuse those
// beyond the game's maximum, start the game on the host and end it when the
// host goes.
#pragma once

#include <cstdint>

#include "network/player_record.h"

namespace velmora {

class NetGame;

// Installs the three with the game as context; the rows already present
// are reported as joined at once.
void InstallPlayerCallbacks(NetGame* game);

void ShowPlayerJoined(NetGame* game, int32_t row, const PlayerRecord& record, const char* name);
void ShowPlayerLeft(NetGame* game, int32_t row, const PlayerRecord& record, const char* name);
void ShowSessionLost(NetGame* game);

}  // namespace velmora
