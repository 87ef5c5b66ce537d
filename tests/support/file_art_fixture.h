// The file art block of the modal boxes for tests ("FileHi16.blk"): 16-bit
// images placed on the 640 x 480 layout by shared entries at the labels the
// boxes use: 0 and 27 the box, 29 the message box's pointed-at button, 37
// and 35 Yes (pointed at, pressed), 33 and 31 No. The box's top-left
// corner is colour-keyed (a 3 x 3 notch).
#pragma once

#include <cstdint>
#include <vector>

#include "host/display/surface.h"

namespace velmora::test {

struct FileArtPlaces {
    DisplayRect box{120, 120, 520, 360};
    DisplayRect button{280, 300, 360, 330};
    DisplayRect yes{180, 300, 260, 330};
    DisplayRect no{380, 300, 460, 330};
};

// 5-5-5 colours of the art.
inline constexpr uint16_t kFileArtBoxFill = (2 << 10) | (4 << 5) | 12;
inline constexpr uint16_t kFileArtBoxEdge = (20 << 10) | (20 << 5) | 24;
inline constexpr uint16_t kFileArtYes = (4 << 10) | (24 << 5) | 6;
inline constexpr uint16_t kFileArtNo = (26 << 10) | (4 << 5) | 4;
inline constexpr uint16_t kFileArtButton = (26 << 10) | (22 << 5) | 4;

std::vector<uint8_t> FileArtBlock(const FileArtPlaces& places = FileArtPlaces());

}  // namespace velmora::test
