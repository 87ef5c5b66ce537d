// The matrix a moving object is drawn with.
#include <cmath>

#include "game/proj_type.h"
#include "unit/moving_object.h"

namespace velmora {

namespace {

constexpr int kBeamKind = 26;

// out must not be a or b, as its components are written while the inputs are still being read.
void Cross(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

float Length(const float v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

}  // namespace

// A beam's first draw is left out because the turn needs the third row of an earlier matrix.
bool MovingObject::TurnsDrawMatrix() const { return type && type->kind == kBeamKind && placed; }

void MovingObject::UpdateDrawMatrix() {
    Matrix4& m = worldMatrix;
    if (TurnsDrawMatrix()) {
        float along[3] = {position[0] - previousPosition[0], position[1] - previousPosition[1],
                          position[2] - previousPosition[2]};
        const float length = Length(along);
        // A beam that did not move keeps the rows it had (no direction to
        // normalise).
        if (length > 0.0f) {
            for (float& v : along) v /= length;
            const float third[3] = {m[8], m[9], m[10]};
            float first[3];
            // A flight along (1, 0, 0) with the third row (0, 0, 1) gives first (0, -1, 0) and
            // newThird (0, 0, 1). A flight parallel to the third row gives a zero product, and the
            // old rows stay.
            Cross(along, third, first);
            const float firstLength = Length(first);
            if (firstLength > 0.0f) {
                for (float& v : first) v /= firstLength;
                float newThird[3];
                Cross(first, along, newThird);
                for (int k = 0; k < 3; ++k) {
                    m[k] = first[k];
                    m[4 + k] = along[k];
                    m[8 + k] = newThird[k];
                }
            }
        }
    } else {
        m = kIdentityMatrix4;
        m[0] = m[5] = m[10] = drawScale;
        placed = 1;
    }
    // Set on both paths, so a beam whose rows were kept still moves.
    m[12] = position[0];
    m[13] = position[1];
    m[14] = position[2];
}

}  // namespace velmora
