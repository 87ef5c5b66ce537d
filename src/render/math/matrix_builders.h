// Placement matrices from a position, three angles (radians) and scales.
//
// Rotations take their sines and cosines from the fast cosine table, never
// from the floating-point unit, so every machine builds the same matrices.
// The builders reuse shared scratch matrices (not reentrant; main thread).
#pragma once

#include "render/math/matrix4.h"

namespace velmora {

// out = Rx(angles[0]) x Ry(angles[1]) x Rz(angles[2]), translation = pos.
void BuildMatrixXYZ(const float pos[3], const float angles[3], Matrix4* out);
// out = Rx x Rz x Ry, translation = pos.
void BuildMatrixXZY(const float pos[3], const float angles[3], Matrix4* out);
// out = S(scale, scale, scale) x Rx x Rz x Ry, translation = pos.
void BuildScaledMatrixXZY(const float pos[3], const float angles[3], float scale, Matrix4* out);
// out = S(scale) x Rx x Ry x Rz, translation = pos.
void BuildScaledMatrixXYZ(const float pos[3], const float angles[3], const float scale[3], Matrix4* out);
// out = T(pos) x S(scale) x Rx x Ry x Rz: the position is scaled and rotated too.
void ApplyScaledMatrixXYZ(const float pos[3], const float angles[3], const float scale[3], Matrix4* out);
// out = T(pos) x S(scale) x Rx x Ry x Rz, then offset added to the translation.
// pos is turned and scaled with the frame (a point within the model), offset
// is not (where the model stands): pass a placement as offset.
void ComposeMatrixXYZ(const float pos[3], const float offset[3], const float angles[3], const float scale[3],
                      Matrix4* out);
// out = T(pos) x S(scale) x Ry x Rx x Rz, then offset added to the translation.
void ComposeMatrixYXZ(const float pos[3], const float offset[3], const float angles[3], const float scale[3],
                      Matrix4* out);
// Rotation by angle about the axis (x, y, z), normalised when its length is
// above 0 (a zero axis leaves c on the diagonal and 0 elsewhere). Returns
// out, or null when out is null.
Matrix4* BuildAxisRotation(Matrix4* out, float angle, float x, float y, float z);

// Sets only the trigonometric elements of the shared rotation scratch
// matrices; exposed for the view code.
void SetRotationX(Matrix4* m, float angle);
void SetRotationY(Matrix4* m, float angle);
void SetRotationZ(Matrix4* m, float angle);

}  // namespace velmora
