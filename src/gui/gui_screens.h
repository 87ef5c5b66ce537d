// The in-game menu device the game session creates, the art-block opening
// and the display's key colour (the font manager: gui/text/font_manager.h).
//
// Least version of the devices: the objects exist.
#pragma once

#include <cstdint>
#include <string>

#include "gui/gui_objects.h"
#include "gui/surface/pixel_convert.h"
#include "gui/text/font_manager.h"

namespace velmora {

class GridDevice {
public:
    // Whether the panel is open in the game (the player's fortress reads
    // no keys meanwhile).
    bool IsOpenInGame() const { return open != 0; }
    uint8_t open = 0;
    uint8_t state = 0;  // 1 once started for a panel
    uint8_t page = 0;
    uint8_t start = 0;
};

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
