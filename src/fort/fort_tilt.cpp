/*
 * Limits the tilt's offset from the reference as one vector, keeping its direction, then shrinks
 * it by a tenth on each call.
 */
#include "fort/fort_tilt.h"

#include <cmath>

#include "fort/fort.h"

namespace velmora {

void DecayFortTilt(Fort* fort) {
    float a = fort->pitch - fort->referenceTilt[0];
    float b = fort->roll - fort->referenceTilt[1];
    const float length = std::sqrt(a * a + b * b);
    // Inside this branch the length is at least the limit, so the division cannot meet zero.
    if (length >= kMaxTiltOffset) {
        a *= kMaxTiltOffset / length;
        b *= kMaxTiltOffset / length;
    }
    fort->pitch = fort->referenceTilt[0] + 0.9f * a;
    fort->roll = fort->referenceTilt[1] + 0.9f * b;
}

}  // namespace velmora
