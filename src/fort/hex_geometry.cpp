#include "fort/hex_geometry.h"

#include "platform/trig/fast_trig.h"

namespace velmora {

namespace {
constexpr float kSixthPi = kPi / 6.0f;
}  // namespace

// Multiples of pi/6 from -pi/2 up to pi, then on from -5pi/6, so that every
// angle lies in [-pi, pi].
const float HexDirectionAngle[kHexDirectionAngleCount] = {
    -3.0f * kSixthPi, -2.0f * kSixthPi, -1.0f * kSixthPi, 0.0f,
    1.0f * kSixthPi,  2.0f * kSixthPi,  3.0f * kSixthPi,  4.0f * kSixthPi,
    5.0f * kSixthPi,  kPi,              -5.0f * kSixthPi, -4.0f * kSixthPi,
};

}  // namespace velmora
