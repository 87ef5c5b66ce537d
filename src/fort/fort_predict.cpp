// Where a fortress will be: the lead of aimed shots.
#include <cmath>

#include "fort/fort.h"
#include "fort/fort_tick.h"
#include "platform/trig/fast_trig.h"

namespace velmora {

namespace {
constexpr float kStraightTurn = 0.001f;
constexpr float kLongestArc = 1.5f;

int SignOf(float v) { return (v > 0.0f) - (v < 0.0f); }
}  // namespace

float Fort::CommandedSpeed() const { return ai.desiredSpeed; }

float Fort::CommandedTurnRate() const {
    // A held turn control drives the turn rate toward the maximum on its side.
    const uint8_t turn = controlBits[0] & (kControlTurnLeft | kControlTurnRight);
    if (turn == kControlTurnLeft) return -maxTurnRate;
    if (turn == kControlTurnRight) return maxTurnRate;
    return 0.0f;
}

void Fort::PredictAlongTravel(float speed, float turn, float ticks, float* px, float* pz) const {
    if (std::fabs(turn) <= kStraightTurn) {
        *px = x + std::sin(travelHeading) * speed * ticks;
        *pz = z + std::cos(travelHeading) * speed * ticks;
        return;
    }
    // Along the chord of its circle, one tick ahead of the mean direction.
    const float chord = 2.0f * (speed / turn) * std::sin(turn * ticks * 0.5f);
    const float direction = travelHeading + (ticks + 1.0f) * turn * 0.5f;
    *px = x + std::sin(direction) * chord;
    *pz = z + std::cos(direction) * chord;
}

float Fort::PredictPosition(float out[3], float ticks) const {
    out[1] = height;
    if (!(effectiveFlags & kFortMayFly)) {
        out[0] = x;
        out[2] = z;
        return heading;
    }
    // The commands are trusted only while the fortress already follows
    // them; otherwise it keeps its present speed and flies straight.
    const float commanded = CommandedSpeed();
    const float w = CommandedTurnRate();
    float v = speed, turn = 0.0f;
    if (SignOf(speed) == SignOf(commanded) && std::fabs(speed - commanded) <= std::fabs(speed) / 8.0f &&
        std::fabs(w) <= 4.0f * std::fabs(turnRate) && ticks * std::fabs(w) * 0.5f <= kLongestArc) {
        v = commanded;
        turn = w;
    }
    PredictAlongTravel(std::fabs(v), turn, ticks, &out[0], &out[2]);
    float h = heading + turnRate * ticks;
    WrapAngle(h);
    return h;
}

}  // namespace velmora
