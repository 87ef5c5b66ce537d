#include "frontend/game_screens.h"

namespace velmora {

// The front end's panels inside a game frame. Least versions: each call is
// recorded on its object.

uint8_t GridDeviceOpen = 0;

namespace {
int32_t g_gridFrames = 0;
}  // namespace

void RunGridDeviceInGame() { ++g_gridFrames; }
int32_t GridDeviceFrames() { return g_gridFrames; }

}  // namespace velmora
