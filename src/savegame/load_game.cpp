#include "savegame/load_game.h"

namespace velmora {

void LoadGame(const char*) {}

}  // namespace velmora
