/*
 * Checks the matrix product, its diagonal short form and the builders for rotation, scale and
 * translation. Points are row vectors, so the left matrix acts first, the translation sits in
 * elements 12 to 14, and an affine result has 0, 0, 0, 1 in elements 3, 7, 11 and 15. Many results
 * are compared exactly, which works because the expected values come from the same FastCos calls
 * or the same product.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/trig/fast_trig.h"
#include "render/math/matrix4.h"
#include "render/math/matrix_builders.h"

namespace velmora {
namespace {

// Gives uneven values, such as 1 + 2.5 - 2 = 1.5 for element 5 with seed 1. The fourth column is
// not 0, 0, 0, 1, so the input is not affine.
Matrix4 Sample(float seed) {
    Matrix4 m;
    for (int i = 0; i < 16; ++i) m.m[i] = seed + float(i) * 0.5f - float(i % 3);
    return m;
}

void ExpectAffineColumn(const Matrix4& m) {
    EXPECT_EQ(m.m[3], 0.0f);
    EXPECT_EQ(m.m[7], 0.0f);
    EXPECT_EQ(m.m[11], 0.0f);
    EXPECT_EQ(m.m[15], 1.0f);
}

// Multiplies the row vector p, with w taken as 1, by m and ignores the fourth column. The result
// must not be written over p, because every output component reads all of p.
void Transform(const Matrix4& m, const float p[3], float out[3]) {
    for (int j = 0; j < 3; ++j) out[j] = p[0] * m.m[j] + p[1] * m.m[4 + j] + p[2] * m.m[8 + j] + m.m[12 + j];
}

TEST(Matrix4Test, ProductWithAliasedDestinationEqualsSeparateDestination) {
    const Matrix4 a = Sample(1.0f), b = Sample(-2.0f);
    Matrix4 separate;
    MultiplyMatrix4x4(&a, &b, &separate);
    // Writing the result over an operand must not disturb elements still to be read, so each
    // operand takes a turn as the destination.
    Matrix4 intoA = a, intoB = b;
    MultiplyMatrix4x4(&intoA, &b, &intoA);
    MultiplyMatrix4x4(&a, &intoB, &intoB);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(intoA.m[i], separate.m[i]) << i;
        EXPECT_EQ(intoB.m[i], separate.m[i]) << i;
    }
    // The hardest case: both operands and the destination are one matrix.
    Matrix4 square = a;
    MultiplyMatrix4x4(&square, &square, &square);
    Matrix4 expected;
    MultiplyMatrix4x4(&a, &a, &expected);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(square.m[i], expected.m[i]) << i;
}

TEST(Matrix4Test, ProductIsAffineWhateverTheFourthColumnsHold) {
    Matrix4 a = kIdentityMatrix4, b = kIdentityMatrix4;
    a.m[12] = 1, a.m[13] = 2, a.m[14] = 3;
    b.m[12] = 10, b.m[13] = 20, b.m[14] = 30;
    Matrix4 clean;
    MultiplyMatrix4x4(&a, &b, &clean);
    // Only the fourth columns change after the clean product, even element 15, so any difference
    // would come from reading them.
    a.m[3] = 5, a.m[7] = -3, a.m[11] = 9, a.m[15] = 0;
    b.m[3] = 7, b.m[7] = 2, b.m[11] = -1, b.m[15] = 4;
    Matrix4 d;
    MultiplyMatrix4x4(&a, &b, &d);
    ExpectAffineColumn(d);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(d.m[i], clean.m[i]) << i;
    // Translation: a's moved by b's 3x3, then b's added.
    EXPECT_EQ(d.m[12], 11.0f);
    EXPECT_EQ(d.m[13], 22.0f);
    EXPECT_EQ(d.m[14], 33.0f);
}

// The quarter turn takes (1, 0, 0) to about (0, -1, 0), and the translation then gives (5, -1, 0).
// In the other order the 5 would be turned as well, giving about (0, -6, 0).
TEST(Matrix4Test, ProductAppliesTheLeftOperandFirst) {
    const float pos[3] = {0, 0, 0};
    const float zero[3] = {0, 0, 0};
    Matrix4 rotate, translate = kIdentityMatrix4, both;
    const float quarter[3] = {0, 0, kHalfPi};
    BuildMatrixXYZ(pos, quarter, &rotate);
    (void)zero;
    translate.m[12] = 5.0f;
    MultiplyMatrix4x4(&rotate, &translate, &both);
    const float p[3] = {1, 0, 0};
    float out[3];
    Transform(both, p, out);
    float viaRotate[3];
    Transform(rotate, p, viaRotate);
    EXPECT_FLOAT_EQ(out[0], viaRotate[0] + 5.0f);
    EXPECT_FLOAT_EQ(out[1], viaRotate[1]);
}

TEST(Matrix4Test, MultiplyDiagonalDropsTheTranslationUnlessAliased) {
    Matrix4 s = kIdentityMatrix4;
    s.m[0] = 2, s.m[5] = 3, s.m[10] = 4;
    Matrix4 b = Sample(0.25f);
    Matrix4 d;
    MultiplyDiagonal(&s, &b, &d);
    // Elements 0, 5 and 10 of s each scale one whole row of b: row 1 is multiplied by 3.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(d.m[i * 4 + j], s.m[i * 5] * b.m[i * 4 + j]);
    EXPECT_EQ(d.m[12], 0.0f);
    EXPECT_EQ(d.m[13], 0.0f);
    EXPECT_EQ(d.m[14], 0.0f);
    ExpectAffineColumn(d);
    // Aliased: the full affine product, which keeps b's translation.
    Matrix4 alias = b;
    MultiplyDiagonal(&s, &alias, &alias);
    Matrix4 full;
    MultiplyMatrix4x4(&s, &b, &full);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(alias.m[i], full.m[i]) << i;
    // Sample puts 0.25 + 6 - 0 = 6.25 in element 12, and s has no translation, so the aliased
    // product keeps a value that the short form would have set to 0.
    EXPECT_NE(alias.m[12], 0.0f);
}

TEST(Matrix4Test, VectorLengthInDoublePrecision) {
    // 9 + 16 + 144 = 169, whose root is 13.
    EXPECT_DOUBLE_EQ(VectorLength(3, 4, 12), 13.0);
    EXPECT_DOUBLE_EQ(VectorLength(0, 0, 0), 0.0);
}

TEST(MatrixBuildersTest, RotationsUseTheCosineTable) {
    const float pos[3] = {1, 2, 3};
    const float angles[3] = {0.3f, 0.0f, 0.0f};
    Matrix4 m;
    BuildMatrixXYZ(pos, angles, &m);
    // The sine is the cosine a quarter turn earlier. The exact comparisons need this same call; a
    // library sine could differ in the last bits.
    const float c = FastCos(0.3f), s = FastCos(0.3f - kHalfPi);
    EXPECT_EQ(m.m[5], c);
    EXPECT_EQ(m.m[6], s);
    EXPECT_EQ(m.m[9], -s);
    EXPECT_EQ(m.m[10], c);
    EXPECT_EQ(m.m[0], 1.0f);
    EXPECT_EQ(m.m[12], 1.0f);
    EXPECT_EQ(m.m[13], 2.0f);
    EXPECT_EQ(m.m[14], 3.0f);
    ExpectAffineColumn(m);
    // Ry and Rz element placement.
    const float yOnly[3] = {0, 0.4f, 0};
    BuildMatrixXYZ(pos, yOnly, &m);
    EXPECT_EQ(m.m[0], FastCos(0.4f));
    EXPECT_EQ(m.m[2], -FastCos(0.4f - kHalfPi));
    EXPECT_EQ(m.m[8], FastCos(0.4f - kHalfPi));
    // With a single angle that is not zero, the order of the rotations has no effect, so this
    // checks only where Rz puts its elements.
    const float zOnly[3] = {0, 0, 0.5f};
    BuildMatrixXZY(pos, zOnly, &m);
    EXPECT_EQ(m.m[1], -FastCos(0.5f - kHalfPi));
    EXPECT_EQ(m.m[4], FastCos(0.5f - kHalfPi));
}

TEST(MatrixBuildersTest, ScratchMatricesKeepTheirIdentityElements) {
    // A scaled build followed by a plain one must not leave the scale behind.
    const float pos[3] = {0, 0, 0};
    const float angles[3] = {0, 0, 0};
    const float scale[3] = {5, 6, 7};
    Matrix4 m;
    BuildScaledMatrixXYZ(pos, angles, scale, &m);
    EXPECT_EQ(m.m[0], 5.0f);
    EXPECT_EQ(m.m[5], 6.0f);
    EXPECT_EQ(m.m[10], 7.0f);
    BuildMatrixXYZ(pos, angles, &m);
    // Negative zero compares equal to zero, so a negated sine of 0 still passes.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], kIdentityMatrix4.m[i]) << i;
    // This builder takes one scale for all three axes, where the XYZ one takes three.
    BuildScaledMatrixXZY(pos, angles, 2.0f, &m);
    EXPECT_EQ(m.m[0], 2.0f);
    EXPECT_EQ(m.m[5], 2.0f);
    EXPECT_EQ(m.m[10], 2.0f);
}

TEST(MatrixBuildersTest, ApplyScaledMovesToThePositionScaledAndRotated) {
    const float pos[3] = {10, 0, 0};
    const float angles[3] = {0, 0, kHalfPi};  // Rz by 90 degrees
    const float scale[3] = {2, 2, 2};
    Matrix4 applied, built;
    // Build leaves the position as given, at 10. Apply sends it through the scale and rotation as
    // well, and only elements 12 to 14 differ between the two.
    ApplyScaledMatrixXYZ(pos, angles, scale, &applied);
    BuildScaledMatrixXYZ(pos, angles, scale, &built);
    EXPECT_EQ(built.m[12], 10.0f);
    // (10, 0, 0) scaled by 2 and turned a quarter about z: (0, -20, 0)
    // with Rz's layout (element 1 = -s).
    EXPECT_NEAR(applied.m[12], 0.0f, 1e-3f);
    EXPECT_NEAR(applied.m[13], -20.0f, 1e-3f);
    EXPECT_NEAR(applied.m[14], 0.0f, 1e-6f);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(applied.m[i], built.m[i]) << i;
    // Compose adds the offset to that translation.
    const float offset[3] = {1, 2, 3};
    Matrix4 composed;
    // The offset is added last, so it is neither scaled nor turned.
    ComposeMatrixXYZ(pos, offset, angles, scale, &composed);
    EXPECT_FLOAT_EQ(composed.m[12], applied.m[12] + 1.0f);
    EXPECT_FLOAT_EQ(composed.m[13], applied.m[13] + 2.0f);
    EXPECT_FLOAT_EQ(composed.m[14], applied.m[14] + 3.0f);
}

TEST(MatrixBuildersTest, ComposeYXZDiffersFromXYZInRotationOrder) {
    const float pos[3] = {0, 0, 0}, offset[3] = {0, 0, 0}, scale[3] = {1, 1, 1};
    const float angles[3] = {0.5f, 0.7f, 0.0f};
    Matrix4 xyz, yxz;
    ComposeMatrixXYZ(pos, offset, angles, scale, &xyz);
    ComposeMatrixYXZ(pos, offset, angles, scale, &yxz);
    bool differs = false;
    // One differing element is enough, since the two orders can still agree in others.
    for (int i = 0; i < 16; ++i) differs |= xyz.m[i] != yxz.m[i];
    EXPECT_TRUE(differs);
    // Element 1: Rx x Ry gives 0, Ry x Rx gives sin(y) * sin(x).
    EXPECT_EQ(xyz.m[1], 0.0f);
    // Ry's first row is (cos y, 0, -sin y) and Rx's second column is (0, cos x, -sin x). Their
    // product is sin y * sin x, as the two minus signs cancel.
    EXPECT_FLOAT_EQ(yxz.m[1], FastCos(0.7f - kHalfPi) * FastCos(0.5f - kHalfPi));
}

TEST(MatrixBuildersTest, AxisRotation) {
    Matrix4 m;
    // A null destination gives null back; otherwise the destination itself is returned.
    EXPECT_EQ(BuildAxisRotation(nullptr, 1.0f, 0, 1, 0), nullptr);
    // A zero axis keeps the unnormalised axis: c on the diagonal only.
    ASSERT_EQ(BuildAxisRotation(&m, 0.7f, 0, 0, 0), &m);
    const float c = FastCos(0.7f);
    // Every term with an axis component in it vanishes, which leaves the cosine. Dividing by the
    // zero length would have filled the matrix with NaN.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(m.m[i * 4 + j], i == j ? c : 0.0f) << i << j;
    ExpectAffineColumn(m);
    // About y (axis not unit length): same as Ry's layout up to the sign
    // convention of the formula.
    BuildAxisRotation(&m, 0.4f, 0, 5, 0);
    const float s = FastCos(0.4f - kHalfPi);
    EXPECT_FLOAT_EQ(m.m[0], FastCos(0.4f));
    EXPECT_FLOAT_EQ(m.m[2], -s);
    EXPECT_FLOAT_EQ(m.m[8], s);
    // The axis has length 5 and must be normalised: used as it is, this element would be 25 * (1 -
    // c) + c, about 2.9, instead of 1.
    EXPECT_FLOAT_EQ(m.m[5], 1.0f);
}

}  // namespace
}  // namespace velmora
