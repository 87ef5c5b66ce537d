// The in-game menu device and the font manager the game session creates,
// the art-block opening and the display's key colour.
//
// Least version: the objects exist; opening an art block marks its slot
// loaded and remembers the path.
#pragma once

#include <cstdint>
#include <string>

#include "gui/gui_objects.h"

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
class FontManager {};

extern GridDevice* TheGridDevice;
extern FontManager* TheFontManager;

// Opens a ".blk" art block into the slot. 1 on success.
int ArtBlockOpen(ArtBlockSlot* slot, const char* path);
// The path the slot was opened from ("" when none).
const std::string& ArtBlockPath(int slotIndex);

// A 5-5-5 colour as the display's pixel value.
uint32_t MapRgbToPixel(uint32_t colour);

}  // namespace velmora
