#include "frontend/game_screens.h"
#include "frontend/options_handlers.h"
#include "menu/grid_device.h"

namespace velmora {

void RunGridDeviceInGame() {
    if (int32_t* capture = TheOptionsServices().mouseCapture) *capture = 0;
    if (TheGridDevice) TheGridDevice->Frame();
}

}  // namespace velmora
