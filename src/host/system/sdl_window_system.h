// The window system on SDL2, used when there is a display.
#pragma once

#include <memory>

#include "host/system/host_window.h"

namespace velmora {

// Null when SDL's video cannot be started.
std::unique_ptr<HostWindowSystem> CreateSdlWindowSystem();

}  // namespace velmora
