// The place of a control on the 640 x 480 screen.
#pragma once

#include <cstdint>

namespace velmora {

struct WidgetRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    bool Contains(int32_t px, int32_t py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

}  // namespace velmora
