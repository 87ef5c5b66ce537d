/*
 * Builds placement matrices by loading position, angles and scale into shared scratch matrices and
 * multiplying them in a fixed order. With row vectors the leftmost factor acts first, so the
 * letters in the builders' names give the order of the turns. Partial products gather in gTemp and
 * the last one goes to out. BuildAxisRotation uses no scratch matrix and writes its elements
 * straight from the axis.
 */
#include "render/math/matrix_builders.h"

#include "platform/trig/fast_trig.h"

namespace velmora {

namespace {

// Shared scratch matrices: identity at start; the builders overwrite only
// the elements they own (the trigonometric ones, the scale diagonal, the
// translation), so everything else stays as in the identity. Shared rather
// than local because the builders run for every placed object each frame and
// this keeps them to table look-ups and a few products.
Matrix4 gRotX = kIdentityMatrix4;
Matrix4 gRotY = kIdentityMatrix4;
Matrix4 gRotZ = kIdentityMatrix4;
Matrix4 gScale = kIdentityMatrix4;
Matrix4 gTranslate = kIdentityMatrix4;
Matrix4 gTemp = kIdentityMatrix4;

// The cosine of an angle less a quarter turn is its sine, so one cosine routine serves both.
float Sine(float angle) { return FastCos(angle - kHalfPi); }

// Writes the diagonal only. The values stay until the next call, so a builder that uses gScale has
// to set it first.
void SetScale(const float s[3]) {
    gScale.m[0] = s[0];
    gScale.m[5] = s[1];
    gScale.m[10] = s[2];
}

void SetTranslation(Matrix4* m, const float pos[3]) {
    m->m[12] = pos[0];
    m->m[13] = pos[1];
    m->m[14] = pos[2];
}

// The three rotation scratch matrices for angles about x, y and z.
void SetRotations(const float angles[3]) {
    SetRotationX(&gRotX, angles[0]);
    SetRotationY(&gRotY, angles[1]);
    SetRotationZ(&gRotZ, angles[2]);
}

// Adds instead of assigning, which keeps the translation the products worked out.
void AddOffset(Matrix4* m, const float offset[3]) {
    m->m[12] += offset[0];
    m->m[13] += offset[1];
    m->m[14] += offset[2];
}

}  // namespace

// Touches four elements, so m must arrive as an identity or an earlier X rotation; whatever else
// it holds stays. A quarter turn sends (0, 1, 0) to (0, 0, 1).
void SetRotationX(Matrix4* m, float angle) {
    const float c = FastCos(angle), s = Sine(angle);
    m->m[5] = c;
    m->m[6] = s;
    m->m[9] = -s;
    m->m[10] = c;
}

void SetRotationY(Matrix4* m, float angle) {
    const float c = FastCos(angle), s = Sine(angle);
    m->m[0] = c;
    m->m[2] = -s;
    m->m[8] = s;
    m->m[10] = c;
}

// A quarter turn sends (1, 0, 0) to (0, -1, 0), the opposite sense to BuildAxisRotation about (0,
// 0, 1).
void SetRotationZ(Matrix4* m, float angle) {
    const float c = FastCos(angle), s = Sine(angle);
    m->m[0] = c;
    m->m[1] = -s;
    m->m[4] = s;
    m->m[5] = c;
}

void BuildMatrixXYZ(const float pos[3], const float angles[3], Matrix4* out) {
    SetRotations(angles);
    MultiplyMatrix4x4(&gRotX, &gRotY, &gTemp);
    MultiplyMatrix4x4(&gTemp, &gRotZ, out);
    // Has to come last: the product overwrites these elements, with zeros here as no factor has a
    // translation. Set this way, pos is not turned.
    SetTranslation(out, pos);
}

void BuildMatrixXZY(const float pos[3], const float angles[3], Matrix4* out) {
    SetRotations(angles);
    MultiplyMatrix4x4(&gRotX, &gRotZ, &gTemp);
    MultiplyMatrix4x4(&gTemp, &gRotY, out);
    SetTranslation(out, pos);
}

void BuildScaledMatrixXZY(const float pos[3], const float angles[3], float scale, Matrix4* out) {
    const float s[3] = {scale, scale, scale};
    SetScale(s);
    SetRotations(angles);
    MultiplyMatrix4x4(&gScale, &gRotX, &gTemp);
    // gTemp is operand and destination at once, which works because MultiplyMatrix4x4 detects it
    // and uses a temporary.
    MultiplyMatrix4x4(&gTemp, &gRotZ, &gTemp);
    MultiplyMatrix4x4(&gTemp, &gRotY, out);
    SetTranslation(out, pos);
}

void BuildScaledMatrixXYZ(const float pos[3], const float angles[3], const float scale[3], Matrix4* out) {
    SetScale(scale);
    SetRotations(angles);
    MultiplyMatrix4x4(&gScale, &gRotX, &gTemp);
    MultiplyMatrix4x4(&gTemp, &gRotY, &gTemp);
    MultiplyMatrix4x4(&gTemp, &gRotZ, out);
    SetTranslation(out, pos);
}

void ApplyScaledMatrixXYZ(const float pos[3], const float angles[3], const float scale[3], Matrix4* out) {
    SetTranslation(&gTranslate, pos);
    SetScale(scale);
    SetRotations(angles);
    // Putting the translation first exposes pos to all later factors. With pos (1, 0, 0), scale 2
    // and no turn the result sits at x = 2, where BuildScaledMatrixXYZ gives 1.
    MultiplyMatrix4x4(&gTranslate, &gScale, &gTemp);
    MultiplyMatrix4x4(&gTemp, &gRotX, &gTemp);
    MultiplyMatrix4x4(&gTemp, &gRotY, &gTemp);
    MultiplyMatrix4x4(&gTemp, &gRotZ, out);
}

void ComposeMatrixXYZ(const float pos[3], const float offset[3], const float angles[3], const float scale[3],
                      Matrix4* out) {
    ApplyScaledMatrixXYZ(pos, angles, scale, out);
    AddOffset(out, offset);
}

void ComposeMatrixYXZ(const float pos[3], const float offset[3], const float angles[3], const float scale[3],
                      Matrix4* out) {
    SetTranslation(&gTranslate, pos);
    SetScale(scale);
    SetRotations(angles);
    MultiplyMatrix4x4(&gTranslate, &gScale, &gTemp);
    // Y is applied before X here, the one difference from ComposeMatrixXYZ, so
    // ApplyScaledMatrixXYZ cannot be reused.
    MultiplyMatrix4x4(&gTemp, &gRotY, &gTemp);
    MultiplyMatrix4x4(&gTemp, &gRotX, &gTemp);
    MultiplyMatrix4x4(&gTemp, &gRotZ, out);
    AddOffset(out, offset);
}

Matrix4* BuildAxisRotation(Matrix4* out, float angle, float x, float y, float z) {
    if (out == nullptr) return nullptr;
    const float c = FastCos(angle), s = Sine(angle), t = 1.0f - c;
    const float len = float(VectorLength(x, y, z));
    // Skips a zero axis, where the division would fill the matrix with NaN.
    if (len > 0.0f) {
        x /= len;
        y /= len;
        z /= len;
    }
    float* m = out->m;
    // Example: a quarter turn about (0, 0, 1) has c = 0, s = 1, t = 1, so m[1] = 1, m[4] = -1 and
    // m[10] = 1: x turns into y and z stays.
    m[0] = t * x * x + c, m[1] = t * x * y + s * z, m[2] = t * x * z - s * y, m[3] = 0.0f;
    m[4] = t * x * y - s * z, m[5] = t * y * y + c, m[6] = t * y * z + s * x, m[7] = 0.0f;
    m[8] = t * x * z + s * y, m[9] = t * y * z - s * x, m[10] = t * z * z + c, m[11] = 0.0f;
    m[12] = 0.0f, m[13] = 0.0f, m[14] = 0.0f, m[15] = 1.0f;
    return out;
}

}  // namespace velmora
