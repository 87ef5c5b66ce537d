/*
 * Runs and counts the grid device's in-game frames, clearing the mouse capture value, where one is
 * supplied, before the device runs.
 */
#include "frontend/game_screens.h"
#include "frontend/options_handlers.h"
#include "menu/grid_device.h"

namespace velmora {

namespace {
int32_t g_gridFrames = 0;
}  // namespace

void RunGridDeviceInGame() {
    ++g_gridFrames;
    if (int32_t* capture = TheOptionsServices().mouseCapture) *capture = 0;
    if (TheGridDevice) TheGridDevice->Frame();
}
int32_t GridDeviceFrames() { return g_gridFrames; }

}  // namespace velmora
