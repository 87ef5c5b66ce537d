// The unit library's pictures of the demo's units: each kind drawn as what
// it is (the cannon's dome and barrel, the missile battery's five
// missiles, the generator's charged column, the armour's plated wall, the
// drive engine's nozzle and flame, the repair aid's cross, the ground
// drill's tower and bit, the command tower), in the colour of its build
// class, standing on a hex of a fortress's deck against a sky of that
// colour.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora::demo {

// The picture of a unit kind (a unit type's class), the size of the
// library's picture box, 16-bit 5-5-5 pixels row by row.
std::vector<uint16_t> DemoLibraryPicture(int kind);

}  // namespace velmora::demo
