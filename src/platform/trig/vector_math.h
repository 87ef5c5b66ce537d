// Small float vector and matrix routines of the game code.
//
// The vector routines are templates over any type with float members x, y
// (and z), so they serve the world's, the view's and the renderer's vector
// types alike. Matrices are 4x4 floats, row-major, used with row vectors.
#pragma once

#include <cmath>
#include <concepts>

namespace velmora {

// (a . b) / |b| for 2D vectors, computed as |a| * (a . b) / (|a| |b|).
// A zero first vector gives 0, a zero second vector gives |a|.
template <class V2>
float ScalarProjection(const V2& a, const V2& b) {
    float lenA = std::sqrt(a.x * a.x + a.y * a.y);
    if (lenA == 0.0f) return 0.0f;
    float lenB = std::sqrt(b.x * b.x + b.y * b.y);
    if (lenB == 0.0f) return lenA;
    float dot = a.x * b.x + a.y * b.y;
    return lenA * (dot / (lenA * lenB));
}

// The straight distance from (ax, az) to (bx, bz) in the ground plane,
// rounded once from the exact value (no overflow for large coordinates).
inline float GroundDistance(float ax, float az, float bx, float bz) { return std::hypot(bx - ax, bz - az); }

// Which side of the line a -> b the point p lies on, in the ground plane:
// the cross product (b - a) x (p - a), 0 on the line.
inline float LineSide(float ax, float az, float bx, float bz, float px, float pz) {
    return (bx - ax) * (pz - az) - (bz - az) * (px - ax);
}

// Whether two side values lie strictly on opposite sides of a line.
inline bool OppositeSides(float s1, float s2) { return (s1 < 0 && s2 > 0) || (s1 > 0 && s2 < 0); }

// A side value within this of 0 counts as on the line where a test allows
// for rounding.
inline constexpr float kSideTolerance = 0.0001f;

// The side value's sign: -1, 1, or 0 within kSideTolerance of the line.
inline int SideSign(float side) { return side < -kSideTolerance ? -1 : (side > kSideTolerance ? 1 : 0); }

// Whether the ground segments p -> q and a -> b cross, each one's ends
// strictly on both sides of the other's line; *t is then where along
// p -> q (0 at p, 1 at q).
inline bool SegmentsCross(float px, float pz, float qx, float qz, float ax, float az, float bx, float bz, float* t) {
    if (!OppositeSides(LineSide(px, pz, qx, qz, ax, az), LineSide(px, pz, qx, qz, bx, bz))) return false;
    const float t1 = LineSide(ax, az, bx, bz, px, pz), t2 = LineSide(ax, az, bx, bz, qx, qz);
    if (!OppositeSides(t1, t2)) return false;
    *t = t1 / (t1 - t2);
    return true;
}

// Whether all three coordinates are finite.
inline bool FinitePoint(const float p[3]) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// Normalises v in place (the length taken in double precision). An all-zero
// vector is left unchanged.
template <class V3>
V3& NormalizeVector3(V3& v) {
    if (v.x == 0.0f && v.y == 0.0f && v.z == 0.0f) return v;
    double x = v.x, y = v.y, z = v.z;
    double inv = 1.0 / std::sqrt(x * x + y * y + z * z);
    v.x = float(x * inv);
    v.y = float(y * inv);
    v.z = float(z * inv);
    return v;
}

// out := a x b. out may be a or b.
template <class V3>
void CrossProduct3(V3& out, const V3& a, const V3& b) {
    float x = a.y * b.z - a.z * b.y;
    float y = a.z * b.x - a.x * b.z;
    float z = a.x * b.y - a.y * b.x;
    out.x = x;
    out.y = y;
    out.z = z;
}

// out := a x b for 4x4 matrices (a point transformed by out is transformed
// by a, then by b). Both inputs are copied first, so out may be a or b.
void MultiplyMatrices(float out[4][4], const float a[4][4], const float b[4][4]);
// The same over 16 floats in row-major order.
void MultiplyMatrices(float out[16], const float a[16], const float b[16]);
// The same for a matrix type holding its 16 row-major floats as member m
// (the renderer's Matrix4). This is the full product: the renderer's own
// MultiplyMatrix4x4 is an affine one that ignores the fourth columns and
// cannot serve for a projection.
template <class M>
    requires requires(M& mat) {
        { mat.m[15] } -> std::same_as<float&>;
    } && (sizeof(M::m) == 16 * sizeof(float))
void MultiplyMatrices(M& out, const M& a, const M& b) {
    MultiplyMatrices(out.m, a.m, b.m);
}

}  // namespace velmora
