// The terrain view's copy of the 3D view's viewport, kept whenever the
// view is created or resized. Least version until the terrain view is
// built: the copy is kept and counted.
#pragma once

#include <cstdint>

namespace velmora {

struct GroundViewport {
    uint32_t x = 0, y = 0, width = 0, height = 0;
};

void SetGroundProjection(const GroundViewport& viewport);

// The last viewport given and the number of calls.
const GroundViewport& GroundProjectionViewport();
int32_t GroundProjectionUpdates();

}  // namespace velmora
