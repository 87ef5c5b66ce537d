/*
 * Turns a point in place about the vertical axis by heading, then adds the fortress's position;
 * pitch, roll and scale play no part.
 */
#include "fort/fort.h"
#include "platform/trig/fast_trig.h"

namespace velmora {

void Fort::LocalToWorld(float point[3]) const {
    const float c = FastCos(heading);
    const float s = FastCos(heading - kHalfPi);
    const float lx = point[0];
    const float lz = point[2];
    point[0] = lx * c + lz * s + x;
    point[1] = point[1] + height;
    point[2] = lz * c - lx * s + z;
}

}  // namespace velmora
