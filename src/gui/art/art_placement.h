// ArtPlacement: how a page laid out for 640 x 480 (its art's own screen)
// lands on the current screen: each art piece is sized by the scale and
// placed at its hot spot mapped by the same routine that maps the page's
// answering rectangles, so that what is drawn and what answers the pointer
// are one rectangle at every screen size.
#pragma once

#include <cstdint>

#include "host/display/surface.h"

namespace velmora {

struct ArtPlacement {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    int32_t offsetX = 0;
    int32_t offsetY = 0;

    // A point of the page's layout on the screen.
    int32_t X(int32_t x) const;
    int32_t Y(int32_t y) const;
};

// The page stretched over the whole screen (art as it is at 320 x 240,
// where the art is drawn for that screen).
ArtPlacement ScreenArtPlacement();
// The page at its art's own size, centred on a screen wider than 640.
ArtPlacement CentredArtPlacement();

}  // namespace velmora
