// The tooltip of a tree item: its label word-wrapped into a framed box that
// is drawn once into a scratch area of the GUI surface and copied from
// there to the back buffer above the mouse, kept on screen.
#pragma once

#include <cstdint>

namespace velmora {

struct TreeTooltipBox {
    int32_t width = 0;
    int32_t height = 0;
    int32_t lines = 0;
    int32_t screenX = 0;  // where the box is shown
    int32_t screenY = 0;
};

// The box of the last DrawTooltip. The flag: the pointer has rested on the
// current item long enough (the view input sets it each frame; DrawTooltip
// too).
extern TreeTooltipBox TreeTooltip;
extern uint8_t TreeTooltipShown;

// Size and screen place of a box of `lines` lines, the widest widest
// pixels, anchored at the mouse, on a screen of the given size.
TreeTooltipBox PlaceTooltip(int32_t widest, int32_t lines, int32_t lineHeight, int32_t anchorX, int32_t anchorY,
                            int32_t screenWidth, int32_t screenHeight);

}  // namespace velmora
