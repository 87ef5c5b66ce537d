// The network game's texts and sound during a game: its system lines (a
// player stands ready, the battle begins, a player or the host leaves) go
// to the in-game chat log, its ready sound to the game's sounds.
#pragma once

namespace velmora {

class NetGame;

void InstallNetGameRoutines(NetGame* game);

}  // namespace velmora
