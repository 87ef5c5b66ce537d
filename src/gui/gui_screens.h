// The in-game menu device the game session creates, the art-block opening
// and the display's key colour (the font manager: gui/text/font_manager.h).
//
#pragma once

#include <cstdint>
#include <string>

#include "gui/gui_objects.h"
#include "gui/surface/pixel_convert.h"
#include "gui/text/font_manager.h"

namespace velmora {

// The grid device (menu/grid_device.h).
class GridDevice;

// Set by the grid device while it is open in a game (the player's fortress
// reads no keys meanwhile).
extern uint8_t GridDeviceShownInGame;
inline bool GridDeviceIsOpenInGame() { return GridDeviceShownInGame != 0; }

// The in-game menu panel (Esc): open while shown.
struct InGameMenuPanel {
    uint8_t open = 0;
    uint8_t closing = 0;
    uint32_t selection = 0;
};
// Null while the game has no menu panel.
extern InGameMenuPanel* TheInGameMenu;

extern GridDevice* TheGridDevice;

// Opens a ".blk" art block into the slot. 1 on success.
int ArtBlockOpen(ArtBlock* slot, const char* path);
// The path the slot was last opened from, also when the file was missing
// ("" once released).
const std::string& ArtBlockPath(int slotIndex);

}  // namespace velmora
