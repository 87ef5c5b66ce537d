#include "platform/trig/fast_trig.h"

#include <cmath>
#include <numbers>

#include "platform/base/game_random.h"
#include "platform/base/trunc_to_int.h"

namespace velmora {
namespace {

// Table steps per radian: 8192 steps per half turn.
constexpr float kStepsPerRadian = 8192.0f / kPi;

struct TrigTables {
    float cosine[kTrigTableSize];
    float tangent[kTrigTableSize];
    float arctangent[kTrigTableSize];

    TrigTables() {
        // Computed in double and rounded once to float, which gives the same
        // values as tables stored in the program to float precision.
        const double step = std::numbers::pi / 8192.0;
        for (int i = 0; i < kTrigTableSize; ++i) {
            cosine[i] = float(std::cos(i * step));
            tangent[i] = float(std::tan(i * step));
            arctangent[i] = float(std::atan(i / 4096.0));
        }
        // The end points are exact by definition, not by the library.
        cosine[kTrigTableSize - 1] = 0.0f;
        tangent[kTrigTableSize - 1] = 50000.0f;
        arctangent[kTrigTableSize - 1] = kQuarterPi;
    }
};

// Built on first use, so that callers running during static initialisation
// never see an empty table.
const TrigTables& Tables() {
    static const TrigTables tables;
    return tables;
}

// Nearest integer, ties to even, as a 32-bit integer; NaN and values out of
// range give 0x80000000 like the processor's conversion.
int32_t RoundIndex(float v) { return TruncToInt(std::nearbyint(v)); }

}  // namespace

const float* CosineTable() { return Tables().cosine; }
const float* TangentTable() { return Tables().tangent; }
const float* ArctangentTable() { return Tables().arctangent; }

float FastCos(float angle) {
    const float* c = Tables().cosine;
    uint32_t i = uint32_t(RoundIndex(std::fabs(angle) * kStepsPerRadian)) & 0x3FFF;
    if (i <= 4096) return c[i];
    if (i <= 8192) return -c[8192 - i];
    if (i <= 12288) return -c[i - 8192];
    return c[16384 - i];
}

float FastTan(float angle) {
    const float* t = Tables().tangent;
    uint32_t i = uint32_t(RoundIndex(angle * kStepsPerRadian)) & 0x1FFF;
    if (i <= 4096) return t[i];
    return -t[8192 - i];
}

float FastAtan2(float y, float x) {
    const float* a = Tables().arctangent;
    float ay = std::fabs(y);
    float ax = std::fabs(x);
    float r;
    if (ay < ax) {
        r = a[RoundIndex(ay / ax * 4096.0f)];
    } else if (ay > ax) {
        r = kHalfPi - a[RoundIndex(ax / ay * 4096.0f)];
    } else {
        r = kQuarterPi;  // equal magnitudes, including both zero (and NaN)
    }
    if (x < 0.0f) r = kPi - r;
    if (y < 0.0f) r = -r;
    return r;
}

int RandomInt(int n) {
    // A modulus of zero would trap; no caller means it, so answer 0.
    if (n <= 0) return 0;
    return GameRand() % n;
}

void WrapAngle(float& angle) {
    float a = std::fmod(angle, kTwoPi);
    if (a >= kPi) {
        a -= kTwoPi;
    } else if (a < -kPi) {
        a += kTwoPi;
    }
    angle = a;
}

float AngleDifference(float a, float b) {
    float d = b - a;
    if (d >= kPi) {
        d -= kTwoPi;
    } else if (d <= -kPi) {
        d += kTwoPi;
    }
    return d;
}

}  // namespace velmora
