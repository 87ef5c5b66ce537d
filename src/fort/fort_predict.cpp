// Where a fortress will be: the lead of aimed shots.
#include <cmath>

#include "fort/fort.h"
#include "platform/trig/fast_trig.h"

namespace velmora {

namespace {
constexpr float kStraightTurn = 0.001f;
constexpr float kLongestArc = 1.5f;
}  // namespace

float Fort::PredictPosition(float out[3], float ticks) const {
    out[1] = height;
    if (!(effectiveFlags & kFortMayFly)) {
        out[0] = x;
        out[2] = z;
        return heading;
    }
    // The commanded speed and turn are those it has now (the steering keeps
    // no other); a turn too long for a chord is taken straight.
    const float v = speed;
    float w = turnRate;
    if (ticks * std::fabs(w) * 0.5f > kLongestArc) w = 0.0f;
    const float s = std::fabs(v);
    const float d = tick.referenceHeading;  // the direction of travel
    if (std::fabs(w) <= kStraightTurn) {
        out[0] = x + std::sin(d) * s * ticks;
        out[2] = z + std::cos(d) * s * ticks;
    } else {
        const float r = s / w;
        const float chord = 2.0f * r * std::sin(w * ticks * 0.5f);
        const float direction = d + (ticks + 1.0f) * w * 0.5f;
        out[0] = x + std::sin(direction) * chord;
        out[2] = z + std::cos(direction) * chord;
    }
    float h = heading + turnRate * ticks;
    WrapAngle(h);
    return h;
}

}  // namespace velmora
