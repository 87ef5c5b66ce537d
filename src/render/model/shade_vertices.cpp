#include "render/model/shade_vertices.h"

#include <cmath>

namespace velmora {

void ShadeVerticesFromNormals(const float d[3], const float (*normals)[3], int32_t count, float low, float high,
                              uint32_t* colours) {
    for (int32_t i = 0; i < count; ++i) {
        const float* v = normals[i];
        float s = std::fabs(v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) * (high - low) + low;
        if (s > high) s = high;
        float scaled = s * 255.0f;
        // A NaN or negative light gives black rather than an undefined cast.
        if (!(scaled > 0.0f)) scaled = 0.0f;
        uint32_t c = scaled >= 255.0f ? 255u : uint32_t(scaled);
        colours[i] = 0xFF000000u | (c * 0x010101u);
    }
}

}  // namespace velmora
