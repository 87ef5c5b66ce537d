// The control under the pointer, read from the builder's two control
// masks: the right-hand mask first, then the left one; where both hold 0
// the panel's strips (255) or the 3D view (0).
#pragma once

#include <cstdint>

namespace velmora {

struct MartImage;

struct BuilderMaskLayout {
    const MartImage* left = nullptr;   // placed at its hot spot
    const MartImage* right = nullptr;
    int32_t bottomPanelTop = 480;      // top of the bottom panel piece
    int32_t screenWidth = 640;
    int32_t screenHeight = 480;
};

// The id at (x, y): a mask's pixel, 255 on the panel, 0 over the 3D view
// or outside the screen.
uint32_t ControlUnderPointer(const BuilderMaskLayout& layout, int32_t x, int32_t y);

}  // namespace velmora
