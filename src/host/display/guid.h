// 128-bit identifiers of display and 3D devices, as the game passes them
// around (a null pointer names the primary display device).
#pragma once

#include <cstdint>
#include <cstring>

namespace velmora {

struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};

    friend bool operator==(const Guid& a, const Guid& b) {
        return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
               std::memcmp(a.data4, b.data4, sizeof a.data4) == 0;
    }
};

}  // namespace velmora
