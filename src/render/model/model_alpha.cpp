/*
 * Sets a model's opacity by rewriting the alpha byte in its vertex colours, buffer by buffer
 * through each level's record list. SetAlpha ignores SetVertexAlpha's result, so the model is
 * marked translucent even if a buffer could not be locked.
 */
#include <cstring>

#include "host/d3d/d3d_constants.h"
#include "host/d3d/execute_buffer.h"
#include "render/model/model_records.h"

namespace velmora {

void Model::SetAlpha(float alpha) {
    for (int32_t l = 0; l < lodCount; ++l) {
        if (!recordLists || !recordCounts || uint32_t(l) >= SlotCount()) break;
        BufferRecord* records = recordLists[l];
        for (uint32_t r = 0; records && r < recordCounts[l]; ++r) {
            if (HostExecuteBuffer* buffer = records[r].handle.Get()) SetVertexAlpha(buffer, alpha);
        }
    }
    translucent = 1;
}

int32_t Model::SetVertexAlpha(HostExecuteBuffer* buffer, float alpha) {
    if (!buffer) return 0;
    ExecuteData data;
    if (buffer->GetExecuteData(&data) != kD3dOk) return 0;
    ExecuteBufferDesc desc;
    if (buffer->Lock(&desc) != kD3dOk) return 0;
    // The fraction is cut, not rounded: 0.5 gives 127.5, stored as 127, and 1.0 gives 255.
    const uint32_t a = uint32_t(int32_t(alpha * 255.0f)) & 0xFFu;
    uint8_t* bytes = buffer->Bytes();
    const uint32_t size = buffer->Size();
    // Only vertices that lie wholly inside the buffer are touched.
    for (uint32_t i = 0; i < data.vertexCount; ++i) {
        // With vertexOffset 0, vertex 2 has its colour at 2 x 32 + 16 = 80. The 64-bit sum cannot
        // wrap past the size test.
        const uint64_t at = uint64_t(data.vertexOffset) + uint64_t(i) * 32 + 16;
        if (at + 4 > size) break;
        uint32_t colour;
        std::memcpy(&colour, bytes + at, 4);
        colour = (colour & 0x00FFFFFFu) | (a << 24);
        std::memcpy(bytes + at, &colour, 4);
    }
    buffer->Unlock();
    return 1;
}

}  // namespace velmora
