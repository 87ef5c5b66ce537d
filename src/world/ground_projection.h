// The ground's copy of the 3D view's viewport, kept whenever the view is
// created or resized, with the projection centre and scale the ground's
// points are put on the screen by (a 640 x 480 view until the first call).
#pragma once

#include <cstdint>

namespace velmora {

struct GroundViewport {
    uint32_t x = 0, y = 0, width = 0, height = 0;
};

void SetGroundProjection(const GroundViewport& viewport);

// Screen x = clip x / w * scale[0] + centre[0], and likewise y: the 3D
// view's viewport maps clip x -1..1 onto its width and clip y 1..-1 onto
// its height, so the scales are half the width and minus half the height
// (screen y runs down), the very mapping the device gives the models.
struct GroundScreenMap {
    float centre[2] = {320.0f, 240.0f};
    float scale[2] = {320.0f, -240.0f};
};
const GroundScreenMap& GroundScreen();

// The last viewport given and the number of calls.
const GroundViewport& GroundProjectionViewport();

}  // namespace velmora
