// A picture of the interface: a rectangle of an art sheet with the place it
// is drawn at on the screen and its hot spot.
#pragma once

#include <cstdint>

namespace velmora {

class GuiSheet;

struct GuiSprite {
    int16_t x = 0;  // screen position in the current layout
    int16_t y = 0;
    int16_t sheetX = 0;  // top-left corner of the image in its sheet
    int16_t sheetY = 0;
    int16_t width = 0;
    int16_t height = 0;
    int16_t hotX = 0;  // subtracted from the position the sprite is drawn at
    int16_t hotY = 0;
    GuiSheet* sheet = nullptr;
    GuiSheet* alternateSheet = nullptr;  // surface drawing with the hardware driver
    uint8_t sheetId = 0;                 // 0..6; 5 and 6 name no sheet
    uint8_t alternateSheetId = 0;
};

}  // namespace velmora
