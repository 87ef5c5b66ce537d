// Off-screen surfaces of the 2D layer: plain, in system memory, in the
// display's format, carrying the interface colour key as their source key.
#pragma once

#include <cstdint>

#include "host/display/surface.h"

namespace velmora {

// A new surface (the caller owns the reference). Failures are fatal; null
// after the report.
Surface* QuickSurfCreate(int32_t width, int32_t height);

}  // namespace velmora
