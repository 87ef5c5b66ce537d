// Nearest-neighbour resampling of 8-bit and 16-bit images (row by row, no
// padding) to a new size, by integer stepping with error terms on both
// axes. Used to scale art authored for 640 x 480 to the screen.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

// width2 x height2 pixels; empty when a size is not positive.
std::vector<uint8_t> ResampleImage8(const uint8_t* pixels, int32_t width, int32_t height, int32_t width2,
                                    int32_t height2);
std::vector<uint16_t> ResampleImage16(const uint16_t* pixels, int32_t width, int32_t height, int32_t width2,
                                      int32_t height2);

}  // namespace velmora
