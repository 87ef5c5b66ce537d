// What the game session reads of the display: the back buffer's pixel
// format, the screen size and the device, in one record.
//
// The record comes from the display framework; tests install a reader of
// their own to start sessions without a display.
#pragma once

#include <cstdint>

namespace velmora {

class HostD3DDevice;
class HostViewport;

struct SessionDisplay {
    bool pixelFormatKnown = false;
    uint32_t bitCount = 0;
    uint32_t redMask = 0, greenMask = 0, blueMask = 0;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t deviceFlag = 0;
    // The device blends alpha on Gouraud triangles.
    bool alphaBlendGouraud = false;
    HostD3DDevice* device = nullptr;
    HostViewport* viewport = nullptr;
};

using SessionDisplayReader = SessionDisplay (*)();
// Null restores the framework's reader.
void SetSessionDisplayReader(SessionDisplayReader reader);
SessionDisplay ReadSessionDisplay();

// The number of one bits of a colour mask, counted from its lowest set bit
// (0 for an empty mask).
uint8_t CountMaskBits(uint32_t mask);

}  // namespace velmora
