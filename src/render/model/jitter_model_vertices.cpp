/*
 * Shifts the positions in an execute buffer in place by seeded random offsets. The ranges and
 * per-axis reciprocals are worked out before the buffer is locked; one pass then draws three
 * numbers per vertex and stores the moved coordinates.
 */
#include "render/model/jitter_model_vertices.h"

#include <algorithm>
#include <cmath>

#include "host/d3d/d3d_constants.h"
#include "host/d3d/execute_buffer.h"
#include "platform/base/byte_io.h"
#include "platform/base/game_random.h"

namespace velmora {
namespace {

constexpr uint32_t kVertexBytes = 32;

float InverseLength(float a, float b, float c) {
    const float length = std::sqrt(a * a + b * b + c * c);
    // A NaN length fails the first test and a sum that overflowed to infinity fails the second, so
    // both give 0, as a zero length does.
    return length > 0.0f && std::isfinite(length) ? 1.0f / length : 0.0f;
}

}  // namespace

int32_t JitterModelVertices(HostExecuteBuffer* buffer, const Matrix4& matrix, uint32_t seed, float xMin, float xMax,
                            float yMin, float yMax, float zMin, float zMax) {
    if (!buffer) return 0;
    // Restarts the generator GameRand draws from, even when the buffer then cannot be read or
    // locked.
    GameSrand(seed);
    const float* m = matrix.m;
    const float inverse[3] = {InverseLength(m[0], m[4], m[8]), InverseLength(m[1], m[5], m[9]),
                              InverseLength(m[2], m[6], m[10])};
    const float low[3] = {xMin, yMin, zMin}, span[3] = {xMax - xMin, yMax - yMin, zMax - zMin};
    ExecuteData data;
    if (buffer->GetExecuteData(&data) != kD3dOk) return 0;
    ExecuteBufferDesc desc;
    if (buffer->Lock(&desc) != kD3dOk || !desc.data) return 0;
    // Only the vertices the buffer really holds.
    const uint64_t room = buffer->Size() > data.vertexOffset ? (buffer->Size() - data.vertexOffset) / kVertexBytes : 0;
    const uint32_t count = uint32_t(std::min<uint64_t>(data.vertexCount, room));
    uint8_t* vertex = static_cast<uint8_t*>(desc.data) + data.vertexOffset;
    for (uint32_t i = 0; i < count; ++i, vertex += kVertexBytes)
        for (int axis = 0; axis < 3; ++axis) {
            const float r = float(GameRand()) * (1.0f / 32767.0f);
            // With a column length of 2 and a range of 1 to 3, the offset is r x 2 x 0.5 + 0.5, so
            // 0.5 to 1.5 model units.
            const float moved = LoadF32LE(vertex + 4 * axis) + r * span[axis] * inverse[axis] + low[axis] * inverse[axis];
            StoreF32LE(vertex + 4 * axis, moved);
        }
    buffer->Unlock();
    return 1;
}

}  // namespace velmora
