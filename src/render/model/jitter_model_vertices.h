// Roughens a model: every vertex of one of its execute buffers is moved by a
// random amount within the given ranges, measured in world units (the
// ranges are divided by the scale of the matrix's columns). The sequence is
// the game's own random numbers from the seed given, so the same seed gives
// the same model.
#pragma once

#include <cstdint>

#include "render/math/matrix4.h"

namespace velmora {

class HostExecuteBuffer;

// 1, or 0 when the buffer is null, its execute data cannot be read or it
// cannot be locked. Three draws per vertex, x then y then z: each offset is
// r x (max - min) / scale + min / scale with r in 0..1. A column of length 0
// moves nothing along its axis (its reciprocal would be infinite).
int32_t JitterModelVertices(HostExecuteBuffer* buffer, const Matrix4& m, uint32_t seed, float xMin, float xMax,
                            float yMin, float yMax, float zMin, float zMax);

}  // namespace velmora
