/*
 * Maps page coordinates to the screen by scaling first and then adding an offset in screen pixels.
 */
#include "gui/art/art_placement.h"

#include "gui/art/surface_holder.h"
#include "gui/surface/gui_display.h"

namespace velmora {

// The cast drops the fraction: 101 at scale 1.25 is 126.25 and lands on 126.
int32_t ArtPlacement::X(int32_t x) const { return int32_t(float(x) * scaleX) + offsetX; }
int32_t ArtPlacement::Y(int32_t y) const { return int32_t(float(y) * scaleY) + offsetY; }

ArtPlacement ScreenArtPlacement() { return ArtPlacement{ScreenScaleX(), ScreenScaleY(), 0, 0}; }

ArtPlacement CentredArtPlacement() {
    ArtPlacement p;
    if (GuiScreenWidth > 640) {
        // At 800 x 600 the offsets are 80 and 60.
        p.offsetX = GuiScreenWidth / 2 - 320;
        p.offsetY = GuiScreenHeight / 2 - 240;
    }
    return p;
}

}  // namespace velmora
