#include "fort/flight_bounds.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "fort/fort.h"
#include "game/fort_tuning.h"
#include "game/game_limits.h"
#include "game/proj_type.h"
#include "game/unit_data.h"

namespace velmora {

namespace {

// The extremes of the tuned limits and thrusts: each is linear in the
// power and in the mass factor, so its largest size over 0..1 of both is
// at a corner.
template <typename F>
float LargestAtCorners(F value) {
    float largest = 0.0f;
    for (const float power : {0.0f, 1.0f})
        for (const float mass : {0.0f, 1.0f}) {
            const float v = std::fabs(value(power, mass));
            if (!std::isfinite(v)) return kMostSpeed;
            largest = std::max(largest, v);
        }
    return largest;
}

// A tuned value between a base and a share of it that mass takes away and
// power gives back: base b, its mass term b1 = b * tuning[mass] * m, and
// power * (b * tuning[gain] + b1) + (b - b1).
float TunedByPowerAndMass(const FortTuning& tuning, size_t base, size_t mass, size_t gain, float power,
                          float massFactor) {
    const float b = tuning.At(base);
    const float b1 = b * tuning.At(mass) * massFactor;
    const float b2 = b * tuning.At(gain) + b1;
    const float b3 = b - b1;
    return power * b2 + b3;
}

}  // namespace

float TunedSpeedLimit(const FortTuning& tuning, float power, float massFactor) {
    return TunedByPowerAndMass(tuning, 0x94, 0x80, 0x88, power, massFactor);
}

float TunedForwardThrust(const FortTuning& tuning, float power, float massFactor) {
    return TunedByPowerAndMass(tuning, 0x78, 0x84, 0x8C, power, massFactor);
}

float TunedBoostThrust(const FortTuning& tuning, float power, float massFactor) {
    const float g = tuning.At(0x78);
    const float g1 = g * tuning.At(0x84) * massFactor;
    const float g2 = g * tuning.At(0x8C) + g1;
    return 5.0f * g - g1 + 5.0f * g2 * power;
}

float FastestFortFlight() {
    const FortTuning& t = TheFortTuning();
    const float limit = LargestAtCorners([&](float p, float m) { return TunedSpeedLimit(t, p, m); });
    const float forward = LargestAtCorners([&](float p, float m) { return TunedForwardThrust(t, p, m); });
    const float boost = LargestAtCorners([&](float p, float m) { return TunedBoostThrust(t, p, m); });
    // The boost limit is 1.5 times the tuned limit (the forward limit raised
    // to it is at most 1.1 times); in one tick the forward, the boost and
    // the drift's base thrust (the forward thrust's size) add up.
    const float fastest = 1.5f * limit + 2.0f * forward + boost;
    return fastest <= kMostSpeed ? fastest : kMostSpeed;
}

float FastestFlightOf(const Fort& fort) {
    const float multiplier = std::fabs(fort.turningFactors[1]);
    const float fastest = FastestFortFlight() * (multiplier > 1.0f ? multiplier : 1.0f);
    return fastest <= kMostSpeed ? fastest : kMostSpeed;
}

float MostFortPush() {
    for (int row = 0; row < kProjTypeCount; ++row) {
        const ProjType* type = ProjTypeAt(row);
        if (type && type->effectKind == kProjEffectPush && type->pull != 0.0f && type->seekSpeed != 0.0f)
            return FastestFortFlight();
    }
    return 0.0f;
}

void HoldVelocityWithin(float& x, float& z, float most) {
    const float length = std::hypot(x, z);
    if (length <= most) return;
    // A speed that is not a number has no direction to keep.
    if (!std::isfinite(length) || !(most > 0.0f)) {
        x = z = 0.0f;
        return;
    }
    x *= most / length;
    z *= most / length;
}

}  // namespace velmora
