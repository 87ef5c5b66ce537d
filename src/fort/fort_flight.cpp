// Flight values from the power sums, and the integration of a fortress's
// motion from its control words.
#include <algorithm>
#include <cmath>

#include "fort/flight_bounds.h"
#include "fort/fort.h"
#include "fort/fort_tick.h"
#include "fort/fort_tilt.h"
#include "game/game_limits.h"
#include "game/unit_data.h"
#include "platform/trig/fast_trig.h"
#include "world/wind_field.h"

namespace velmora {

namespace {

// How well n thrust units work together.
constexpr float kEfficiency[16] = {1.0f, 0.8f, 0.7f, 0.65f, 0.6f, 0.55f, 0.5f, 0.45f,
                                   0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.3f, 0.19999999f, 0.10000002f};
constexpr float kMaxDriftSpeed = 5.0f;
constexpr float kFadeDamping = 0.9f;

float Saturate(float x) { return 1.0f - 1.0f / (x * x + 1.0f); }
float Sign(float x) { return x < 0.0f ? -1.0f : 1.0f; }

// x / y as a damping factor. A limit of 0 (a script multiplier of 0) would
// divide by zero: the damping is then 1, which stops the motion.
float Damping(float x, float y) {
    if (y == 0.0f || !std::isfinite(x / y)) return 1.0f;
    return x / y;
}

float RingMean(float* ring, float& sum, int index, float value) {
    sum += value - ring[index];
    ring[index] = value;
    return sum / float(kMotionRingSize);
}

// Pulls an angle and its rate back by the spring; clamps it to the limit.
void Spring(float& angle, float& rate, float spring, float limit) {
    if (angle > 2.0f * spring) {
        rate -= spring;
        angle = std::min(angle, limit);
    } else if (angle < -2.0f * spring) {
        rate += spring;
        angle = std::max(angle, -limit);
    } else {
        angle = 0.0f;
    }
}

}  // namespace

void ComputeFlightValues(Fort* fort) {
    const FortTuning& ft = TheFortTuning();
    FortTickState& t = fort->tick;
    FortFlightValues& v = t.flight;
    const FortPowerSums& p = t.power;
    const float e = kEfficiency[std::min(std::max(p.thrustUnits, 0), 15)];
    const float m = fort->massFactor;
    const float d = 15.0f * m + 3.0f;
    const float T = p.turn, F = p.forward;
    // 1..4: turning.
    const float a = ft.At(0xA4);
    const float a1 = a * ft.At(0xAC) * m;
    const float a2 = a * ft.At(0xB4) + a1;
    const float a3 = a - a1;
    const float h = 1.0f - 1.0f / ((T * e * e / d) * (T * e / d) + 1.0f);
    fort->turnAcceleration = h * a2 + a3;
    fort->baseTurnTorque = p.turnBias != 0.0f ? Sign(p.turnBias) * (Saturate(p.turnBias / d) * a2 + a3) : 0.0f;
    const float r = ft.At(0xBC);
    const float r1 = r * ft.At(0xA8) * m;
    fort->maxTurnRate = ((r * ft.At(0xB0) + r1) * h + (r - r1)) * fort->turningFactors[0];
    fort->turnDamping = Damping(fort->turnAcceleration, ft.At(0xC0) * fort->maxTurnRate);
    // 5..6: thrust.
    const float f = Saturate(F * e / d);
    const float b = Saturate(p.boost * e / d);
    v.forwardThrust = TunedForwardThrust(ft, f, m);
    v.boostThrust = TunedBoostThrust(ft, b, m);
    v.reverseThrust = ft.ReverseFactor() * v.forwardThrust;
    v.brakeFactor = p.brake * e + 1.0f;
    v.baseThrust = p.drift != 0.0f ? Sign(p.drift) * TunedForwardThrust(ft, Saturate(p.drift / d), m) : 0.0f;
    // 7: limits.
    v.speedLimit = TunedSpeedLimit(ft, f, m) * fort->turningFactors[1];
    v.boostLimit = TunedSpeedLimit(ft, b, m) * 1.5f * fort->turningFactors[1];
    if (v.boostLimit < 1.1f * v.speedLimit) v.boostLimit = 1.1f * v.speedLimit;
    // 8: no forward power.
    if (F == 0.0f) {
        v.forwardThrust *= 0.25f;
        v.reverseThrust *= 0.25f;
        v.brakeFactor *= 0.25f;
        v.baseThrust *= 0.25f;
        v.speedLimit *= 0.25f;
    }
    // 9.
    v.forwardDamping = Damping(v.forwardThrust, ft.At(0x98) * v.speedLimit);
    v.lateralDamping = Damping(v.forwardThrust, ft.At(0x9C) * v.speedLimit) * (h * ft.At(0xA0) + 1.0f);
    fort->turnAcceleration = std::isfinite(fort->turnAcceleration) ? fort->turnAcceleration : 0.0f;
    // The two accelerations the AI's thrust choice and the avoidance sweeps
    // reason with: what forward thrust and reverse thrust give a tick.
    fort->thrustAcceleration = v.forwardThrust;
    fort->thrustDeceleration = v.reverseThrust;
}

void IntegrateFortMotion(Fort* fort) {
    const FortTuning& ft = TheFortTuning();
    FortTickState& t = fort->tick;
    const FortFlightValues& v = t.flight;
    // 1, 2.
    DecayFortTilt(fort);
    if (!(fort->effectiveFlags & kFortMayFly) || t.flightHold != 0) {
        if (t.flightHold > 0) --t.flightHold;
        fort->speed = 0.0f;
        fort->turnRate = 0.0f;
        fort->pitch = fort->pitchRate = fort->roll = fort->rollRate = 0.0f;
        fort->travelHeading = fort->heading;
        return;
    }
    // 3. Turning.
    float input = fort->baseTurnTorque;
    if (fort->controlBits[0] & kControlTurnLeft) input -= fort->turnAcceleration;
    if (fort->controlBits[0] & kControlTurnRight) input += fort->turnAcceleration;
    if ((input > 0.0f && fort->turnRate > fort->maxTurnRate) || (input < 0.0f && fort->turnRate < -fort->maxTurnRate))
        input = 0.0f;
    if (std::fabs(fort->turnRate) >= ft.TurnThreshold())
        fort->turnRate -= fort->turnDamping * fort->turnRate;
    else
        fort->turnRate = 0.0f;
    const float oldHeading = fort->heading;
    fort->heading += fort->turnRate + input * 0.5f;
    WrapAngle(fort->heading);
    fort->turnRate += input;
    // 4. Drift.
    float wind[2];
    GetWind(fort->x, fort->z, wind);
    float vx = fort->velocityX + wind[0], vz = fort->velocityZ + wind[1];
    if (fort->timers[0] != 0) {
        --fort->timers[0];
        const float len = std::sqrt(vx * vx + vz * vz);
        if (len <= kMaxDriftSpeed) {
            // Pushes add up while they last; together they drive the
            // fortress no faster than any one could.
            vx += std::clamp(t.push[0], -kMostSpeed, kMostSpeed);
            vz += std::clamp(t.push[1], -kMostSpeed, kMostSpeed);
        } else {
            vx *= kMaxDriftSpeed / len;
            vz *= kMaxDriftSpeed / len;
        }
    }
    if ((fort->effectiveFlags & kFortVanishing) || !(fort->effectiveFlags & kFortPresent)) {
        vx *= kFadeDamping;
        vz *= kFadeDamping;
    }
    const float oldVx = vx, oldVz = vz;
    // 5. Thrust along the heading (forward = (sin h, cos h), across = (cos h, -sin h)).
    const float s = FastCos(fort->heading - kHalfPi), c = FastCos(fort->heading);
    const float oldF = vx * s + vz * c;
    const float oldL = vx * c - vz * s;
    float fwd = oldF, lat = oldL;
    const uint8_t thrustBits = fort->controlBits[1];
    float thrust = v.baseThrust;
    const bool forward = thrustBits & kControlForward;
    const bool boost = (fort->kindFlags & kFortKindBoost) != 0;
    const bool back = thrustBits & kControlBack;
    if (forward) thrust += v.forwardThrust;
    if (boost) thrust += v.boostThrust;
    if (back) thrust -= v.reverseThrust;
    float forwardDamping = v.forwardDamping, lateralDamping = v.lateralDamping;
    if (thrustBits & kControlBrake) {
        forwardDamping *= v.brakeFactor;
        lateralDamping *= v.brakeFactor;
    }
    if (thrust > 0.0f && (forward || boost) && fwd > (boost ? v.boostLimit : v.speedLimit)) thrust = 0.0f;
    if (thrust < 0.0f && back && fwd < -(v.speedLimit * ft.ReverseFactor())) thrust = 0.0f;
    // 6. Damping.
    const float deadBand = ft.SpeedDeadBand() * 0.25f;
    fwd = std::fabs(fwd) >= deadBand ? fwd - forwardDamping * fwd : 0.0f;
    fwd += thrust;
    lat = std::fabs(lat) >= deadBand ? lat - lateralDamping * lat : 0.0f;
    // 7. New velocity and position.
    const float nvx = fwd * s + lat * c;
    const float nvz = fwd * c - lat * s;
    fort->x += (oldVx + nvx) * 0.5f;
    fort->z += (oldVz + nvz) * 0.5f;
    fort->velocityX = nvx;
    fort->velocityZ = nvz;
    float speed = std::sqrt(nvx * nvx + nvz * nvz);
    if (speed != 0.0f) {
        float motion = FastAtan2(nvx, nvz);
        float off = motion - fort->heading;
        WrapAngle(off);
        if (std::fabs(off) > kHalfPi) speed = -speed;
        fort->travelHeading = motion;
    } else {
        fort->travelHeading = fort->heading;
    }
    fort->speed = speed;
    // 8. Running means.
    float turned = fort->heading - oldHeading;
    WrapAngle(turned);
    t.meanSpeed = RingMean(t.speedRing, t.speedSum, t.ringIndex, speed);
    t.meanTurn = RingMean(t.turnRing, t.turnSum, t.ringIndex, turned);
    t.ringIndex = (t.ringIndex + 1) % kMotionRingSize;
    // 9. Tilt.
    fort->pitchRate += (oldF - fwd) * ft.At(0xC8);
    fort->rollRate -= (lat - oldL) * ft.At(0xD8);
    fort->pitchRate -= fort->pitchRate * ft.At(0xCC);
    fort->rollRate -= fort->rollRate * ft.At(0xDC);
    fort->pitch += fort->pitchRate;
    fort->roll += fort->rollRate;
    Spring(fort->pitch, fort->pitchRate, ft.At(0xD0), ft.At(0xD4));
    Spring(fort->roll, fort->rollRate, ft.At(0xE0), ft.At(0xE4));
}

void KeepFortInsideWorld(Fort* fort) {
    // Along each ground axis: no faster than any speed of the game (pushes
    // add up), and at the edge the fortress stops, keeping only the part of
    // its speed that leads back in. (A value that is not a number has no
    // side to be put back on: it is left as it is.)
    auto keep = [](float& place, float& speed) {
        speed = std::clamp(speed, -kMostSpeed, kMostSpeed);
        if (place > kMostCoordinate) {
            place = kMostCoordinate;
            speed = std::min(speed, 0.0f);
        } else if (place < -kMostCoordinate) {
            place = -kMostCoordinate;
            speed = std::max(speed, 0.0f);
        }
    };
    keep(fort->x, fort->velocityX);
    keep(fort->z, fort->velocityZ);
}

}  // namespace velmora
