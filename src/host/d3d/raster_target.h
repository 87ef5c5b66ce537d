// The memory the rasteriser draws into: a colour view of a locked surface and
// a 16-bit depth view. Both are plain descriptions; whoever locks the surfaces
// fills them in and keeps them locked while drawing.
#pragma once

#include <cstdint>

namespace velmora {

class InversePalette;

struct RasterTarget {
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;            // bytes from one row to the next
    int32_t width = 0, height = 0;
    uint32_t bitsPerPixel = 0;    // 8 or 16
    uint32_t redMask = 0, greenMask = 0, blueMask = 0;   // 16-bit targets
    const InversePalette* palette = nullptr;              // 8-bit targets
};

// Depth values are u16, smaller is nearer; 0xFFFF is "clear".
struct DepthTarget {
    uint16_t* pixels = nullptr;
    int32_t pitch = 0;            // bytes from one row to the next
    int32_t width = 0, height = 0;
};

}  // namespace velmora
