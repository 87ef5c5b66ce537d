// The straight distance over the ground between two points.
#pragma once

#include <cmath>

namespace velmora {

// The distance from (ax, az) to (bx, bz) in the ground plane.
inline float GroundDistance(float ax, float az, float bx, float bz) {
    const float dx = bx - ax, dz = bz - az;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace velmora
