/*
 * Computes the gate's collision geometry from a world matrix. For the flat outlines, Axes supplies
 * horizontal directions, and the post and threshold builders step along them from the matrix
 * translation, copying the height h into each corner unchecked. The struts are full 3D boxes
 * instead, built by a free function that takes its matrix as an argument.
 */
#include "world/gate_collide.h"

#include <cmath>
#include <new>

#include "platform/trig/vector_math.h"

namespace velmora {

namespace {
constexpr float kPostInner = 36.25f;
constexpr float kPostWidth = 16.0f;
constexpr float kPostDepth = 10.0f;
constexpr float kPostFront = 5.0f;
constexpr float kThresholdDepth = 3.5f;
constexpr float kThresholdHalfWidth = 31.25f;
constexpr float kStrutAngle = 35.0f;
constexpr float kStrutDistance = 40.0f;
constexpr float kPi = 3.14159265358979323846f;
}  // namespace

// Row 0 gives the right axis and row 2 the forward axis. Dividing by the 3D length removes scale,
// but a tilted axis keeps an x-z length below 1, so outlines shrink as the gate leans.
void GateCollide::Axes(float* rx, float* rz, float* fx, float* fz) const {
    const Matrix4& m = worldMatrix_;
    // Normalised by their full length; only x and z are used.
    const float rl = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    const float fl = std::sqrt(m[8] * m[8] + m[9] * m[9] + m[10] * m[10]);
    *rx = rl != 0.0f ? m[0] / rl : 0.0f;
    *rz = rl != 0.0f ? m[2] / rl : 0.0f;
    *fx = fl != 0.0f ? m[8] / fl : 0.0f;
    *fz = fl != 0.0f ? m[10] / fl : 0.0f;
}

int GateCollide::BuildGatePost(int side, float h, GridPoint out[4]) const {
    if (side != 0 && side != 1) return 0;
    const float k = side == 0 ? 1.0f : -1.0f;
    float rx, rz, fx, fz;
    Axes(&rx, &rz, &fx, &fz);
    const float px = worldMatrix_[12], pz = worldMatrix_[14];
    // With an identity matrix, side 0 gives (x, z) = (36.25, 5), (52.25, 5), (52.25, -5), (36.25,
    // -5). Side 1 negates x, so its corners run the opposite way round.
    float x = kPostFront * fx + kPostInner * k * rx, z = kPostFront * fz + kPostInner * k * rz;
    out[0] = {x + px, h, z + pz};
    x += kPostWidth * k * rx, z += kPostWidth * k * rz;
    out[1] = {x + px, h, z + pz};
    x -= kPostDepth * fx, z -= kPostDepth * fz;
    out[2] = {x + px, h, z + pz};
    x -= kPostWidth * k * rx, z -= kPostWidth * k * rz;
    out[3] = {x + px, h, z + pz};
    return 1;
}

int GateCollide::GetPostOutlines(float h, OutlineList* list, bool) {
    FreeOutlineList(*list);
    try {
        list->outlines.resize(2);
        for (int side = 0; side < 2; ++side) {
            GridPoint corners[4];
            if (!BuildGatePost(side, h, corners)) {
                FreeOutlineList(*list);
                return 0;
            }
            list->outlines[size_t(side)].points.assign(corners, corners + 4);
        }
    } catch (const std::bad_alloc&) {
        // Drops a half-filled list, so a failure leaves no outlines behind.
        FreeOutlineList(*list);
        return 0;
    }
    return 1;
}

void GateCollide::BuildGateThreshold(float h, GridPoint out[4]) const {
    float rx, rz, fx, fz;
    Axes(&rx, &rz, &fx, &fz);
    const float px = worldMatrix_[12], pz = worldMatrix_[14];
    const float fX = kThresholdDepth * fx, fZ = kThresholdDepth * fz;
    const float rX = kThresholdHalfWidth * rx, rZ = kThresholdHalfWidth * rz;
    out[0] = {fX + rX + px, h, fZ + rZ + pz};
    out[1] = {-fX + rX + px, h, -fZ + rZ + pz};
    out[2] = {-fX - rX + px, h, -fZ - rZ + pz};
    out[3] = {fX - rX + px, h, fZ - rZ + pz};
}

// Translation in row 3 turns too, so BuildGateStruts rotates before it sets the offset. At +90
// degrees the row (1, 0) becomes (0, -1).
void RotateMatrixZ(Matrix4& m, float degrees) {
    const float a = degrees * 2.0f * kPi / 360.0f;
    const float c = std::cos(a), s = std::sin(a);
    for (int row = 0; row < 4; ++row) {
        const float m0 = m[row * 4], m1 = m[row * 4 + 1];
        m[row * 4] = c * m0 + s * m1;
        m[row * 4 + 1] = c * m1 - s * m0;
    }
}

int BuildGateStruts(const Matrix4& modelWorld, Matrix4 boxes[4], GridPoint minCorners[4], GridPoint maxCorners[4]) {
    // The offsets are about 22.9 and 32.8. Box 0 then runs from about (-2.3, 68.8) to (48.2, -3.3)
    // in the gate's x-y plane, and the four together outline a diamond.
    const float s = kStrutDistance * std::sin(kStrutAngle * kPi / 180.0f);
    const float c = kStrutDistance * std::cos(kStrutAngle * kPi / 180.0f);
    const float moves[4][2] = {{s, c}, {-s, c}, {-s, -c}, {s, -c}};
    for (int k = 0; k < 4; ++k) {
        Matrix4 box = kIdentityMatrix4;
        RotateMatrixZ(box, (k == 0 || k == 2) ? -kStrutAngle : kStrutAngle);
        box[12] += moves[k][0];
        box[13] += moves[k][1];
        MultiplyMatrices(boxes[k], box, modelWorld);
        minCorners[k] = {-5.0f, -44.0f, -5.0f};
        maxCorners[k] = {5.0f, 44.0f, 5.0f};
    }
    return 4;
}

}  // namespace velmora
