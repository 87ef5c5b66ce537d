#include "world/height_grid_display.h"

#include <algorithm>
#include <vector>

#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/execute_buffer.h"
#include "host/d3d/host_material.h"
#include "platform/base/byte_io.h"
#include "render/model/instruction_writer.h"
#include "world/height_grid.h"

namespace velmora {

namespace {

constexpr uint32_t kVertexSize = 32;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint16_t kMaxItems = 0xFFFF;

// The white material every grid's display uses: made on the first draw
// and kept for the program's life; its handle is taken again when a draw
// comes on another device.
struct WhiteMaterial {
    HostMaterial* material = nullptr;
    HostD3DDevice* device = nullptr;
    D3dMaterialHandle handle = 0;
};
WhiteMaterial g_white;

bool WhiteHandle(HostD3DDevice* device, D3dMaterialHandle* out) {
    if (!g_white.material) {
        g_white.material = HostMaterial::Create();
        if (!g_white.material) return false;
        D3dMaterialData data;
        data.diffuse = {1, 1, 1, 1};
        data.ambient = {1, 1, 1, 1};
        data.emissive = {1, 1, 1, 1};
        g_white.material->SetMaterial(&data);
    }
    if (g_white.device != device) {
        if (g_white.material->GetHandle(device, &g_white.handle) != kD3dOk) return false;
        g_white.device = device;
    }
    *out = g_white.handle;
    return true;
}

bool BuildDisplay(HeightGrid& grid, HostD3DDevice* device) {
    const int32_t step = HeightGridDisplayStep(grid.SampleCount());
    const int32_t across = (grid.columns + step - 1) / step;
    const int32_t down = (grid.rows + step - 1) / step;
    const int64_t vertices = int64_t(across) * down;
    if (vertices <= 0 || vertices > kMaxItems) return false;
    // Lines: one to the right and one down from each vertex that has a
    // neighbour there.
    std::vector<std::pair<uint16_t, uint16_t>> lines;
    for (int32_t r = 0; r < down; ++r)
        for (int32_t c = 0; c < across; ++c) {
            const uint16_t v = uint16_t(r * across + c);
            if (c + 1 < across) lines.push_back({v, uint16_t(v + 1)});
            if (r + 1 < down) lines.push_back({v, uint16_t(v + across)});
        }
    D3dMaterialHandle material = 0;
    if (!WhiteHandle(device, &material)) return false;
    if (!grid.displayMatrix && device->CreateMatrix(&grid.displayMatrix) != kD3dOk) return false;

    const size_t lineInstructions = (lines.size() + kMaxItems - 1) / kMaxItems;
    const size_t vertexBytes = size_t(vertices) * kVertexSize;
    const size_t instructionBytes = (4 + 8) * 2 + (4 + 16) + lineInstructions * 4 + lines.size() * 4 + 4;
    ExecuteBufferDesc desc;
    desc.flags = D3DDEB_BUFSIZE;
    desc.bufferSize = uint32_t(vertexBytes + instructionBytes);
    HostExecuteBuffer* buffer = nullptr;
    if (device->CreateExecuteBuffer(&desc, &buffer) != kD3dOk) return false;
    ExecuteBufferDesc lock;
    if (buffer->Lock(&lock) != kD3dOk) {
        buffer->Release();
        return false;
    }
    uint8_t* data = static_cast<uint8_t*>(lock.data);
    for (int32_t r = 0; r < down; ++r)
        for (int32_t c = 0; c < across; ++c) {
            const int32_t column = std::min(c * step, grid.columns - 1);
            const int32_t row = std::min(r * step, grid.rows - 1);
            uint8_t* v = data + size_t(r * across + c) * kVertexSize;
            StoreF32LE(v, grid.SampleX(column));
            StoreF32LE(v + 4, grid.GetSample(column, row));
            StoreF32LE(v + 8, grid.SampleZ(row));
            StoreU32LE(v + 12, 0);
            StoreU32LE(v + 16, kWhite);
            StoreU32LE(v + 20, 0xFF000000u);
            StoreF32LE(v + 24, 0.0f);
            StoreF32LE(v + 28, 0.0f);
        }
    InstructionWriter out(data, desc.bufferSize, vertexBytes);
    out.States(D3DOP_STATETRANSFORM, {{D3DTRANSFORMSTATE_WORLD, grid.displayMatrix}});
    out.States(D3DOP_STATELIGHT, {{D3DLIGHTSTATE_MATERIAL, material}});
    if (uint8_t* item = out.Instruction(D3DOP_PROCESSVERTICES, 16, 1)) {
        StoreU32LE(item, D3DPROCESSVERTICES_TRANSFORM);
        StoreU16LE(item + 4, 0);
        StoreU16LE(item + 6, 0);
        StoreU32LE(item + 8, uint32_t(vertices));
        StoreU32LE(item + 12, 0);
    }
    for (size_t first = 0; first < lines.size(); first += kMaxItems) {
        const size_t count = std::min(lines.size() - first, size_t(kMaxItems));
        uint8_t* item = out.Instruction(D3DOP_LINE, 4, uint16_t(count));
        for (size_t k = 0; item && k < count; ++k) {
            StoreU16LE(item + 4 * k, lines[first + k].first);
            StoreU16LE(item + 4 * k + 2, lines[first + k].second);
        }
    }
    out.Instruction(D3DOP_EXIT, 0, 0);
    buffer->Unlock();
    ExecuteData execute;
    execute.vertexOffset = 0;
    execute.vertexCount = uint32_t(vertices);
    execute.instructionOffset = uint32_t(vertexBytes);
    execute.instructionLength = uint32_t(out.Length());
    if (!out.ok() || buffer->SetExecuteData(&execute) != kD3dOk) {
        buffer->Release();
        return false;
    }
    grid.displayBuffer = buffer;
    return true;
}

}  // namespace

int32_t HeightGridDisplayStep(int64_t sampleCount) {
    if (sampleCount < 1801) return 1;
    if (sampleCount < 3601) return 2;
    if (sampleCount < 7201) return 4;
    if (sampleCount < 14401) return 8;
    return 16;
}

int DrawHeightGrid(HeightGrid& grid, HostD3DDevice* device, HostViewport* viewport, const D3dMatrix& matrix) {
    if (!device || !grid.Valid()) return 0;
    if (!grid.displayBuffer && !BuildDisplay(grid, device)) return 0;
    if (device->SetMatrix(grid.displayMatrix, &matrix) != kD3dOk) return 0;
    return device->Execute(grid.displayBuffer, viewport, D3DEXECUTE_CLIPPED) == kD3dOk ? 1 : 0;
}

void ReleaseHeightGridDisplay(HeightGrid& grid) {
    if (grid.displayBuffer) {
        if (HostD3DDevice* device = grid.displayBuffer->Device()) {
            if (grid.displayMatrix) device->DeleteMatrix(grid.displayMatrix);
        }
        grid.displayBuffer->Release();
    }
    grid.displayBuffer = nullptr;
    grid.displayMatrix = 0;
}

}  // namespace velmora
