// The in-game grid device (the options pages shown over the game). Least
// version until the device is built: opening a page is recorded.
#pragma once

#include <cstdint>

namespace velmora {

inline constexpr int32_t kGridDeviceOptionsPage = 0;

void OpenGridDevicePage(int32_t page);

}  // namespace velmora
