// The rectangles in which one palettised frame differs from the previous.
#pragma once

#include <cstdint>
#include <vector>

#include "host/video/host_video.h"

namespace velmora {

// Rows are grouped in bands of bandHeight; each band with a difference
// gives the bounding box of its differing pixels (rows and columns), in band
// order. Both frames are width x height with rows `pitch` bytes apart.
std::vector<VideoRect> FindChangedRects(const uint8_t* previous, const uint8_t* current,
                                        int32_t width, int32_t height, int32_t pitch,
                                        int32_t bandHeight = 16);

}  // namespace velmora
