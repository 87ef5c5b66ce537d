/*
 * Checks how a model instance copies its vertex positions out of the execute buffers and how it
 * resets the colours fog has changed. The models come from HandModels, and results are read either
 * from the instance's cache or, through Word, from the buffer bytes. A filled cache is given back
 * with FreeVertexPositions before the instance takes another model.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "host/d3d/execute_buffer.h"
#include "instance_fixture.h"
#include "render/instance/model_instance.h"
#include "render/math/view_matrices.h"
#include "render/model/model_records.h"

namespace velmora {
namespace {

// The offset counts from the start of a 32-byte vertex: 16 is the colour and 20 the specular word.
// The record's vertexOffset is added first.
uint32_t Word(const BufferRecord& r, uint32_t vertex, uint32_t offset) {
    uint32_t v = 0;
    std::memcpy(&v, r.handle.buffer->Bytes() + r.vertexOffset + vertex * 32 + offset, 4);
    return v;
}

TEST(VertexFogTest, CachesTheModelSpacePositionsOfTheHighestLevel) {
    test::HandModels models;
    // With one variant and two levels, slot 1 is the highest level and the only one with a record
    // here.
    Model* model = models.Make(1, 2, {false, true}, 3);
    ModelInstance instance;
    EXPECT_EQ(ModelInstance::CacheVertexPositions(&instance), 0) << "no model";
    instance.model = model;
    // Placed and seen from elsewhere: the cache is in model space anyway.
    instance.local.m[12] = 500.0f;
    // ViewMatrix is global, so a copy is kept to show that the call leaves it as it was.
    const Matrix4 keptView = ViewMatrix;
    ASSERT_EQ(ModelInstance::CacheVertexPositions(&instance), 1);
    ASSERT_EQ(instance.cachedPositionCount, 3u);
    for (uint32_t v = 0; v < 3; ++v) {
        // Three floats a vertex, with x equal to the vertex number as Make wrote it.
        EXPECT_EQ(instance.cachedPositions[v * 3], float(v));
        EXPECT_EQ(instance.cachedPositions[v * 3 + 1], 0.0f);
        EXPECT_EQ(instance.cachedPositions[v * 3 + 2], 0.0f);
    }
    EXPECT_EQ(instance.local.m[12], 500.0f) << "the placement is put back";
    EXPECT_EQ(std::memcmp(&ViewMatrix, &keptView, sizeof keptView), 0);
    ModelInstance::FreeVertexPositions(&instance);
    EXPECT_EQ(instance.cachedPositions, nullptr);
    EXPECT_EQ(instance.cachedPositionCount, 0u);

    // A record in the lower level is no substitute: the call fails rather than caching slot 0.
    Model* lowOnly = models.Make(1, 2, {true, false}, 3);
    instance.model = lowOnly;
    EXPECT_EQ(ModelInstance::CacheVertexPositions(&instance), 0) << "no valid buffer in the highest level";
}

TEST(VertexFogTest, TheResetWhitensColoursExceptTranslucentRecords) {
    test::HandModels models;
    Model* model = models.Make(1, 2, {}, 2);
    model->recordLists[1][0].translucent = 1;
    for (int slot = 0; slot < 2; ++slot) {
        HostExecuteBuffer* b = model->recordLists[slot][0].handle.buffer;
        for (uint32_t v = 0; v < 2; ++v) {
            // Neither value is one the reset writes, so a word it missed would show.
            const uint32_t colour = 0x11223344u, specular = 0x80000000u;
            std::memcpy(b->Bytes() + v * 32 + 16, &colour, 4);
            std::memcpy(b->Bytes() + v * 32 + 20, &specular, 4);
        }
    }
    ModelInstance instance;
    // An instance without a model counts as success here, while CacheVertexPositions returns 0 for
    // it.
    EXPECT_EQ(ModelInstance::ResetVertexFog(&instance), 1);
    instance.model = model;
    EXPECT_EQ(ModelInstance::ResetVertexFog(&instance), 1);
    for (uint32_t v = 0; v < 2; ++v) {
        EXPECT_EQ(Word(model->recordLists[0][0], v, 16), 0xFFFFFFFFu);
        EXPECT_EQ(Word(model->recordLists[0][0], v, 20), 0u);
        EXPECT_EQ(Word(model->recordLists[1][0], v, 16), 0x11223344u) << "translucent keeps its colour";
        // Translucency protects only the colour; the specular word is cleared all the same.
        EXPECT_EQ(Word(model->recordLists[1][0], v, 20), 0u);
    }
}

}  // namespace
}  // namespace velmora
