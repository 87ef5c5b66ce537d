// The fortress builder screen as the fortress code sees it: present while
// it is open, with a budget in value points that hex refunds grow. Least
// version until the builder screen is built.
#pragma once

#include <cstdint>

namespace velmora {

struct FortBuilder {
    int32_t budget = 0;       // value points
    uint8_t state = 0;        // read by the fortress tick
    uint8_t mode = 0;
    uint8_t liveTest[2] = {};
    // Back to a fresh builder (budget kept).
    void Reset() { state = 0, mode = 0, liveTest[0] = liveTest[1] = 0; }
};

// The open builder; null while it is closed.
extern FortBuilder* TheFortBuilder;

}  // namespace velmora
