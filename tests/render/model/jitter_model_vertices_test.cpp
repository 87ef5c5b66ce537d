/*
 * Checks JitterModelVertices against a random sequence worked out separately in the test. Three
 * lit vertices at known corners go into an execute buffer, the jitter runs on it, and the moved
 * positions are read back from the buffer's bytes. The ranges are in world units and the stored
 * positions in model units, so each range is divided by the matrix's scale on that axis.
 */
#include "render/model/jitter_model_vertices.h"

#include <gtest/gtest.h>

#include "host/d3d/execute_buffer.h"
#include "platform/base/byte_io.h"
#include "platform/base/game_random.h"
#include "support/execute_buffer_upload.h"
#include "support/fort/cpu_meshes.h"

namespace velmora {
namespace {

// The game's generator step, written out: seed x 214013 + 2531011, bits 16..30.
struct Lcg {
    uint32_t state;
    float Next() {
        state = state * 214013u + 2531011u;
        // Both ends of 0 to 1 can occur. From seed 0 the first state is 2531011, whose bits 16..30
        // hold 38, giving about 0.00116.
        return float((state >> 16) & 0x7FFF) / 32767.0f;
    }
};

TEST(JitterModelVertices, EveryVertexMovesWithinTheRangesInWorldUnits) {
    test::CpuMeshProvider meshes;
    ASSERT_NE(meshes.Device(), nullptr);
    ExecuteBufferWriter w;
    const float corners[3][3] = {{0, 0, 0}, {10, 0, 0}, {0, 5, 20}};
    for (const auto& c : corners) w.AddLitVertex(c[0], c[1], c[2], 0xFF808080u);
    w.Exit();
    HostExecuteBuffer* buffer = UploadExecuteBuffer(meshes.Device(), w);
    ASSERT_NE(buffer, nullptr);
    // Placed at scale 2 along x, 4 along y, 1 along z.
    Matrix4 m = kIdentityMatrix4;
    m.m[0] = 2.0f;
    m.m[5] = 4.0f;
    // This seed must not show in the result: the expected sequence starts from the 0 passed to the
    // call.
    GameSrand(99);
    ASSERT_EQ(JitterModelVertices(buffer, m, 0, -4, 4, -4, 4, -2, 6), 1);
    Lcg lcg{0};
    const float inverse[3] = {0.5f, 0.25f, 1.0f}, low[3] = {-4, -4, -2}, span[3] = {8, 8, 8};
    for (int v = 0; v < 3; ++v)
        for (int axis = 0; axis < 3; ++axis) {
            const float r = lcg.Next();
            // For x a draw of 1 adds 8 * 0.5 - 4 * 0.5 = 2 model units, which is 4 in the world at
            // scale 2.
            const float expected = corners[v][axis] + r * span[axis] * inverse[axis] + low[axis] * inverse[axis];
            const float got = LoadF32LE(buffer->Bytes() + 32 * v + 4 * axis);
            EXPECT_FLOAT_EQ(got, expected) << v << " " << axis;
            EXPECT_GE(got, corners[v][axis] + low[axis] * inverse[axis] - 1e-5f);
            EXPECT_LE(got, corners[v][axis] + (low[axis] + span[axis]) * inverse[axis] + 1e-5f);
        }
    // The colours are left alone; the game's sequence went on from seed 0.
    EXPECT_EQ(LoadU32LE(buffer->Bytes() + 16), 0xFF808080u);
    GameSrand(0);
    // Nine draws are three vertices by three axes, so the tenth draw of both generators must
    // agree.
    for (int i = 0; i < 9; ++i) GameRand();
    Lcg after{lcg.state};
    EXPECT_EQ(float(GameRand()) / 32767.0f, after.Next());

    // A flat matrix (no y column) leaves y where it was; no buffer: 0.
    Matrix4 flat = kIdentityMatrix4;
    flat.m[5] = 0.0f;
    const float y = LoadF32LE(buffer->Bytes() + 32 * 2 + 4);
    ASSERT_EQ(JitterModelVertices(buffer, flat, 7, -1, 1, -1, 1, -1, 1), 1);
    EXPECT_EQ(LoadF32LE(buffer->Bytes() + 32 * 2 + 4), y);
    EXPECT_EQ(JitterModelVertices(nullptr, m, 0, -4, 4, -4, 4, -4, 4), 0);
    buffer->Release();
}

}  // namespace
}  // namespace velmora
