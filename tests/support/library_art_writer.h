// The unit library's art block "Library.blk" for tests and the front-end
// data set: the control mask at label 45 (the list and its arrows 1, the
// tabs 2..8, the return button 9), placed on the 640 x 480 layout.
#pragma once

#include <cstdint>
#include <vector>

#include "host/display/surface.h"

namespace velmora::test {

// The tab of control 2 + i (New, All, Attack, Defense, Energy, Movement,
// VuveziDuzi).
inline DisplayRect LibraryTabRect(int i) { return DisplayRect{30 + 55 * i, 250, 80 + 55 * i, 285}; }
inline constexpr DisplayRect kLibraryListRect{435, 293, 629, 406};
inline constexpr DisplayRect kLibraryReturnRect{20, 440, 130, 472};

std::vector<uint8_t> LibraryArtBlock();

}  // namespace velmora::test
