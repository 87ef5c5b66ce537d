/*
 * Multiplies affine matrices for row vectors. AffineProduct writes its result while still reading
 * both operands, so the public products send a destination that is also an operand through a
 * temporary.
 */
#include "render/math/matrix4.h"

#include <cmath>

namespace velmora {

const Matrix4 kIdentityMatrix4 = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

double VectorLength(float x, float y, float z) {
    const float sum = x * x + y * y + z * z;
    return std::sqrt(double(sum));
}

namespace {

void AffineProduct(const Matrix4& a, const Matrix4& b, Matrix4& d) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            d.m[i * 4 + j] = a.m[i * 4 + 0] * b.m[0 * 4 + j] + a.m[i * 4 + 1] * b.m[1 * 4 + j] +
                             a.m[i * 4 + 2] * b.m[2 * 4 + j];
        }
    }
    // The translation of a goes through b's 3x3 part, then b's own is added. Example: a moves x by
    // 1, b doubles x and moves it by 5, so x ends at 1 * 2 + 5 = 7.
    for (int j = 0; j < 3; ++j) {
        d.m[12 + j] = a.m[12] * b.m[0 * 4 + j] + a.m[13] * b.m[1 * 4 + j] + a.m[14] * b.m[2 * 4 + j] + b.m[12 + j];
    }
    d.m[3] = d.m[7] = d.m[11] = 0.0f;
    d.m[15] = 1.0f;
}

}  // namespace

Matrix4* MultiplyMatrix4x4(const Matrix4* a, const Matrix4* b, Matrix4* dest) {
    if (dest == a || dest == b) return MultiplyMatrix4x4Aliased(a, b, dest);
    AffineProduct(*a, *b, *dest);
    return dest;
}

Matrix4* MultiplyMatrix4x4Aliased(const Matrix4* a, const Matrix4* b, Matrix4* dest) {
    Matrix4 temp;
    AffineProduct(*a, *b, temp);
    *dest = temp;
    return dest;
}

Matrix4* MultiplyDiagonal(const Matrix4* a, const Matrix4* b, Matrix4* dest) {
    if (dest == a || dest == b) return MultiplyMatrix4x4Aliased(a, b, dest);
    // Only a's diagonal counts, one factor for each row of b: with 2, 3, 4 the first row is
    // doubled, the second tripled and the third quadrupled.
    const float scale[3] = {a->m[0], a->m[5], a->m[10]};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) dest->m[i * 4 + j] = scale[i] * b->m[i * 4 + j];
        dest->m[i * 4 + 3] = 0.0f;
    }
    dest->m[12] = dest->m[13] = dest->m[14] = 0.0f;
    dest->m[15] = 1.0f;
    return dest;
}

}  // namespace velmora
