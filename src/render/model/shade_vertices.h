// Grey vertex colours of a model from its normals and a light direction:
// the world loader shades placed models with it.
#pragma once

#include <cstdint>

namespace velmora {

// For each normal v: s = |v . d| x (high - low) + low, at most high;
// c = integer part of s x 255, at most 255; colour 0xFF000000 | c x 0x010101.
void ShadeVerticesFromNormals(const float direction[3], const float (*normals)[3], int32_t count, float low,
                              float high, uint32_t* colours);

}  // namespace velmora
