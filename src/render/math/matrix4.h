// Matrix4: 16 floats, row-major, used with row vectors (p' = p x M), so the
// translation sits in elements 12..14 and A x B applies A first.
//
// The game treats every matrix as affine: products write the fourth column
// as (0, 0, 0, 1) and never read the operands' fourth columns.
#pragma once

namespace velmora {

struct Matrix4 {
    float m[16];

    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }
};

extern const Matrix4 kIdentityMatrix4;

// sqrt(x^2 + y^2 + z^2), in double precision.
double VectorLength(float x, float y, float z);

// dest = a x b (affine). Safe when dest is a or b. Returns dest.
Matrix4* MultiplyMatrix4x4(const Matrix4* a, const Matrix4* b, Matrix4* dest);
// The same, always through a temporary (the form used when dest aliases).
Matrix4* MultiplyMatrix4x4Aliased(const Matrix4* a, const Matrix4* b, Matrix4* dest);
// Rows of b's 3x3 part scaled by a's diagonal (a[0], a[5], a[10]); elements
// 3, 7, 11, 12, 13, 14 become 0 and 15 becomes 1, so b's translation is
// dropped. When dest is a or b the full affine product is taken instead.
Matrix4* MultiplyDiagonal(const Matrix4* a, const Matrix4* b, Matrix4* dest);

}  // namespace velmora
