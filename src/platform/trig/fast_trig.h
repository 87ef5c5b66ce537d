// Table-driven trigonometry for the per-tick game code.
//
// All angles are radians in 32-bit floats. There is no sine routine: callers
// take FastCos(angle - kPi / 2). Every table index is the nearest integer of
// the scaled argument (ties to even, the processor's default rounding), so
// results are the table entries themselves and never depend on the C
// library's trigonometry.
#pragma once

namespace velmora {

inline constexpr float kPi = 3.1415927f;
inline constexpr float kTwoPi = 6.2831855f;  // exactly 2 * kPi in float
inline constexpr float kHalfPi = 1.5707964f;  // exactly kPi / 2 in float
inline constexpr float kQuarterPi = 0.7853982f;  // exactly kPi / 4 in float

// Entries per table: a quarter turn in 4096 steps, plus the end point.
inline constexpr int kTrigTableSize = 4097;

// The three tables: cos(i * pi / 8192), tan(i * pi / 8192) (entry 4096 is
// 50000, standing for the infinite tangent) and atan(i / 4096).
const float* CosineTable();
const float* TangentTable();
const float* ArctangentTable();

float FastCos(float angle);
float FastTan(float angle);
// Angle of (x, y) in [-pi, pi]; FastAtan2(0, 0) is pi / 4.
float FastAtan2(float y, float x);

// The game's random number modulo n (signed remainder). n <= 0 gives 0.
int RandomInt(int n);

// Wraps angle in place into [-pi, pi).
void WrapAngle(float& angle);
// The angle wrapped into [-pi, pi), as a value.
inline float WrappedAngle(float angle) {
    WrapAngle(angle);
    return angle;
}
// b - a brought into (-pi, pi) with one correction: the inputs are expected
// within one turn of each other. A difference of exactly pi gives -pi.
float AngleDifference(float a, float b);

}  // namespace velmora
