/*
 * Turns points and index pairs into one execute buffer that can be run again and again. The
 * vertices come first, then the matrix and material states, the vertex transform, the line batches
 * and the exit, in the order the device runs them. The size is worked out before anything is
 * written, so the arithmetic and the writes must stay in step.
 */
#include "render/exec/line_list_buffer.h"

#include <algorithm>

#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "platform/base/byte_io.h"
#include "render/exec/filled_execute_buffer.h"
#include "render/model/instruction_writer.h"

namespace velmora {

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
// Alpha 255 over black: Direct3D reads the fog factor from the specular alpha, where 255 means no
// fog.
constexpr uint32_t kNoSpecular = 0xFF000000u;

}  // namespace

HostExecuteBuffer* BuildLineListBuffer(HostD3DDevice* device, const std::vector<LinePoint>& points,
                                       const std::vector<LineIndices>& lines, D3dMaterialHandle material,
                                       D3dMatrixHandle* matrix, uint32_t* materialOffset) {
    const size_t vertices = points.size();
    if (!device || vertices == 0 || vertices > kMaxLineListPoints) return nullptr;
    if (!*matrix && device->CreateMatrix(matrix) != kD3dOk) return nullptr;
    // Rounds up: 70,000 lines need 2 instructions, 65,535 need 1 and an empty list none.
    const size_t lineInstructions = (lines.size() + kMaxLineListPoints - 1) / kMaxLineListPoints;
    const size_t vertexBytes = vertices * kVertexSize;
    // Two one-state instructions, the transform of every vertex, the lines
    // and the exit.
    const size_t instructionBytes = (4 + 8) * 2 + (4 + 16) + lineInstructions * 4 + lines.size() * 4 + 4;
    // Twelve lines make 24 + 20 + 4 + 48 + 4 = 100 instruction bytes. Nothing is added as slack,
    // so an instruction added below must be counted here too.
    const uint32_t bufferSize = uint32_t(vertexBytes + instructionBytes);
    uint8_t* data = nullptr;
    HostExecuteBuffer* buffer = CreateLockedExecuteBuffer(device, bufferSize, &data);
    if (!buffer) return nullptr;
    for (size_t i = 0; i < vertices; ++i) {
        uint8_t* v = data + i * kVertexSize;
        StoreF32LE(v, points[i].x);
        StoreF32LE(v + 4, points[i].y);
        StoreF32LE(v + 8, points[i].z);
        StoreU32LE(v + 12, 0);  // the lit vertex's reserved word
        StoreU32LE(v + 16, kWhite);
        StoreU32LE(v + 20, kNoSpecular);
        StoreF32LE(v + 24, 0.0f);
        StoreF32LE(v + 28, 0.0f);
    }
    InstructionWriter out(data, bufferSize, vertexBytes);
    out.States(D3DOP_STATETRANSFORM, {{D3DTRANSFORMSTATE_WORLD, *matrix}});
    // The value of the light state's one pair: past its header and state.
    if (materialOffset) *materialOffset = uint32_t(out.Position() + 4 + 4);
    out.States(D3DOP_STATELIGHT, {{D3DLIGHTSTATE_MATERIAL, material}});
    if (uint8_t* item = out.Instruction(D3DOP_PROCESSVERTICES, 16, 1)) {
        // Transform without lighting, because the vertices bring their own colour.
        StoreU32LE(item, D3DPROCESSVERTICES_TRANSFORM);
        StoreU16LE(item + 4, 0);
        StoreU16LE(item + 6, 0);
        StoreU32LE(item + 8, uint32_t(vertices));
        StoreU32LE(item + 12, 0);
    }
    // Batches keep each count within 16 bits: 70,000 lines split into 65,535 and 4,465. Indices
    // are stored as given, so each must be below the point count.
    for (size_t first = 0; first < lines.size(); first += kMaxLineListPoints) {
        const size_t count = std::min(lines.size() - first, kMaxLineListPoints);
        uint8_t* item = out.Instruction(D3DOP_LINE, 4, uint16_t(count));
        for (size_t k = 0; item && k < count; ++k) {
            StoreU16LE(item + 4 * k, lines[first + k].first);
            StoreU16LE(item + 4 * k + 2, lines[first + k].second);
        }
    }
    out.Instruction(D3DOP_EXIT, 0, 0);
    return FinishExecuteBuffer(buffer, uint32_t(vertices), out);
}

void ReleaseLineListBuffer(HostExecuteBuffer* buffer, D3dMatrixHandle matrix) {
    if (!buffer) return;
    // The device is fetched before the buffer is released, since the buffer may be gone
    // afterwards.
    if (HostD3DDevice* device = buffer->Device())
        if (matrix) device->DeleteMatrix(matrix);
    buffer->Release();
}

}  // namespace velmora
