// Art-block images converted for the display: an 8-bit mask, or an image
// in the display's pixel format (1 byte per pixel in 8-bit modes, 2 in the
// display's 16-bit format), with the entry's hot spot.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace velmora {

class ArtBlock;

struct MartImage {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t hotX = 0;
    uint32_t hotY = 0;
    uint32_t bytesPerPixel = 1;
    std::vector<uint8_t> pixels;  // rows without padding

    const uint16_t* Pixels16() const { return reinterpret_cast<const uint16_t*>(pixels.data()); }
};

// Entry index of the block as a mask of 1 byte per pixel. An image that is
// not 8..15 bits deep is fatal ("Mask #%d is not an 8 bit image"); null.
std::unique_ptr<MartImage> LoadMartMask(int32_t index, ArtBlock* block);
// Entry index of the block in the display's format. 8-bit images are
// converted through their palette in 16-bit modes (a missing palette reads
// as all black); an image deeper than the display can take is refused
// (null). The entry is unloaded afterwards.
std::unique_ptr<MartImage> LoadMartImage(int32_t index, ArtBlock* block);

}  // namespace velmora
