// What the grid device needs from the display above it: showing the whole
// back buffer at once, which it does while it builds a page over two flip
// pages so that both pages start from the same black screen. The program
// installs the display's present at start-up; by default nothing is shown.
#pragma once

namespace velmora {

struct GridDeviceLinks {
    void (*presentWholeScreen)();
};

GridDeviceLinks DefaultGridDeviceLinks();
extern GridDeviceLinks TheGridDeviceLinks;

}  // namespace velmora
