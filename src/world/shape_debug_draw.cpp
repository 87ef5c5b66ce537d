// The debug display of collision shapes: the outlines of a shape's parts as
// lines in white (or the highlight colour), then its height grid; a jump
// gate first draws the edges of its box parts.
#include <vector>

#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/execute_buffer.h"
#include "host/d3d/host_material.h"
#include "platform/base/byte_io.h"
#include "render/math/view_matrices.h"
#include "render/model/instruction_writer.h"
#include "world/collision_shape.h"
#include "world/jump_gate.h"
#include "world/height_grid_display.h"

namespace velmora {

namespace {

constexpr uint32_t kOutlineVertexSize = 32;
constexpr uint16_t kMaxItems = 0xFFFF;

// The two materials of the outlines, made on first use and kept for the
// program's life (their handles taken again on another device).
struct DebugMaterial {
    HostMaterial* material = nullptr;
    HostD3DDevice* device = nullptr;
    D3dMaterialHandle handle = 0;
};
DebugMaterial g_materials[2];  // white, highlight

bool MaterialHandle(int which, HostD3DDevice* device, D3dMaterialHandle* out) {
    DebugMaterial& m = g_materials[which];
    if (!m.material) {
        m.material = HostMaterial::Create();
        if (!m.material) return false;
        D3dMaterialData data;
        const float g = which == 0 ? 1.0f : 0.2f;
        data.diffuse = {1, g, g, 1};
        data.ambient = {1, g, g, 1};
        data.emissive = {1, g, g, 1};
        m.material->SetMaterial(&data);
    }
    if (m.device != device) {
        if (m.material->GetHandle(device, &m.handle) != kD3dOk) return false;
        m.device = device;
    }
    *out = m.handle;
    return true;
}

D3dMatrix ToDevice(const Matrix4& m) {
    D3dMatrix d;
    for (int i = 0; i < 16; ++i) d.m[i] = m.m[i];
    return d;
}

// One execute buffer of lines between the points (w = 1.0), with the
// world-matrix state on `matrix` (created when 0) and the white material,
// whose handle sits at *materialOffset. Null when the device refuses it.
HostExecuteBuffer* BuildLineBuffer(HostD3DDevice* device, const std::vector<GridPoint>& points,
                                   const std::vector<std::pair<uint16_t, uint16_t>>& lines, uint32_t* matrix,
                                   uint32_t* materialOffset) {
    const size_t vertices = points.size();
    if (vertices == 0 || vertices > kMaxItems) return nullptr;
    D3dMaterialHandle white = 0;
    if (!MaterialHandle(0, device, &white)) return nullptr;
    if (!*matrix && device->CreateMatrix(matrix) != kD3dOk) return nullptr;
    const size_t lineInstructions = (lines.size() + kMaxItems - 1) / kMaxItems;
    const size_t vertexBytes = vertices * kOutlineVertexSize;
    const size_t instructionBytes = (4 + 8) * 2 + (4 + 16) + lineInstructions * 4 + lines.size() * 4 + 4;
    ExecuteBufferDesc desc;
    desc.flags = D3DDEB_BUFSIZE;
    desc.bufferSize = uint32_t(vertexBytes + instructionBytes);
    HostExecuteBuffer* buffer = nullptr;
    if (device->CreateExecuteBuffer(&desc, &buffer) != kD3dOk) return nullptr;
    ExecuteBufferDesc lock;
    if (buffer->Lock(&lock) != kD3dOk) {
        buffer->Release();
        return nullptr;
    }
    uint8_t* data = static_cast<uint8_t*>(lock.data);
    size_t at = 0;
    for (const GridPoint& p : points) {
        uint8_t* v = data + at++ * kOutlineVertexSize;
        StoreF32LE(v, p.x);
        StoreF32LE(v + 4, p.y);
        StoreF32LE(v + 8, p.z);
        StoreF32LE(v + 12, 1.0f);
        StoreU32LE(v + 16, 0xFFFFFFFFu);
        StoreU32LE(v + 20, 0xFF000000u);
        StoreF32LE(v + 24, 0.0f);
        StoreF32LE(v + 28, 0.0f);
    }
    InstructionWriter out(data, desc.bufferSize, vertexBytes);
    out.States(D3DOP_STATETRANSFORM, {{D3DTRANSFORMSTATE_WORLD, *matrix}});
    *materialOffset = uint32_t(out.Position() + 4 + 4);
    out.States(D3DOP_STATELIGHT, {{D3DLIGHTSTATE_MATERIAL, white}});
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
        return nullptr;
    }
    return buffer;
}

// Releases a line buffer and its matrix.
void ReleaseLineBuffer(HostExecuteBuffer* buffer, uint32_t matrix) {
    if (!buffer) return;
    if (HostD3DDevice* device = buffer->Device())
        if (matrix) device->DeleteMatrix(matrix);
    buffer->Release();
}

}  // namespace

CollisionShape::~CollisionShape() { ReleaseLineBuffer(debugBuffer, debugMatrix); }

int CollisionShape::PrepareDebugDraw(HostD3DDevice* device) {
    if (debugBuffer) return 1;
    if (!device) return 0;
    std::vector<GridPoint> points;
    std::vector<std::pair<uint16_t, uint16_t>> lines;
    for (const ShapePart& part : parts) {
        const size_t base = points.size();
        if (base + size_t(part.count) > kMaxItems) return 0;
        for (int32_t i = 0; i < part.count; ++i)
            lines.push_back({uint16_t(base + size_t(i)), uint16_t(base + size_t((i + 1) % part.count))});
        points.insert(points.end(), part.points.begin(), part.points.end());
    }
    debugBuffer = BuildLineBuffer(device, points, lines, &debugMatrix, &debugMaterialOffset);
    return debugBuffer ? 1 : 0;
}

int CollisionShape::DrawDebug(HostD3DDevice* device, HostViewport* viewport) {
    if (!device) return 0;
    int drawn = 1;
    if (!parts.empty()) {
        if (!PrepareDebugDraw(device)) return 0;
        const bool lit = highlight && (highlightPhase ^= 1u) != 0;
        D3dMaterialHandle material = 0;
        if (!MaterialHandle(lit ? 1 : 0, device, &material)) return 0;
        ExecuteBufferDesc lock;
        if (debugBuffer->Lock(&lock) != kD3dOk) return 0;
        if (uint64_t(debugMaterialOffset) + 4 <= debugBuffer->Size())
            StoreU32LE(static_cast<uint8_t*>(lock.data) + debugMaterialOffset, material);
        debugBuffer->Unlock();
        // The outlines are in the world; the device's world matrix also
        // carries the view.
        const D3dMatrix view = ToDevice(ViewMatrix);
        if (device->SetMatrix(debugMatrix, &view) != kD3dOk) return 0;
        drawn = device->Execute(debugBuffer, viewport, D3DEXECUTE_CLIPPED) == kD3dOk ? 1 : 0;
    }
    if (grid_) {
        Matrix4 placed;
        const Matrix4 placement = GridPlacement();
        MultiplyMatrix4x4(&placement, &ViewMatrix, &placed);
        // The grid keeps its display buffer with itself (a cache of the
        // drawing, whoever holds the grid).
        drawn = DrawHeightGrid(const_cast<HeightGrid&>(*grid_), device, viewport, ToDevice(placed)) && drawn;
    }
    return drawn;
}

// ---- jump gates: each box part's edges, then the posts ----

JumpGatePart::~JumpGatePart() { ReleaseLineBuffer(debugBuffer, debugMatrix); }

int JumpGatePart::PrepareDebugDraw(HostD3DDevice* device) {
    if (debugBuffer) return 1;
    if (!device) return 0;
    std::vector<GridPoint> corners;
    for (int c = 0; c < 8; ++c) corners.push_back({c & 1 ? p2.x : p1.x, c & 2 ? p2.y : p1.y, c & 4 ? p2.z : p1.z});
    // The twelve edges: corners differing in one coordinate bit.
    std::vector<std::pair<uint16_t, uint16_t>> lines;
    for (uint16_t a = 0; a < 8; ++a)
        for (uint16_t bit = 1; bit < 8; bit = uint16_t(bit << 1))
            if (!(a & bit)) lines.push_back({a, uint16_t(a | bit)});
    uint32_t materialOffset = 0;
    debugBuffer = BuildLineBuffer(device, corners, lines, &debugMatrix, &materialOffset);
    return debugBuffer ? 1 : 0;
}

int JumpGatePart::DrawDebug(HostD3DDevice* device, HostViewport* viewport) {
    if (!device || !PrepareDebugDraw(device)) return 0;
    Matrix4 placed;
    MultiplyMatrix4x4(&matrix, &ViewMatrix, &placed);
    const D3dMatrix m = ToDevice(placed);
    if (device->SetMatrix(debugMatrix, &m) != kD3dOk) return 0;
    return device->Execute(debugBuffer, viewport, D3DEXECUTE_CLIPPED) == kD3dOk ? 1 : 0;
}

int JumpGate::PrepareDebugDraw(HostD3DDevice* device) {
    int ok = 1;
    for (int32_t i = 0; i < partCount; ++i) ok = boxParts[i].PrepareDebugDraw(device) && ok;
    if (parts.empty()) return ok;
    return CollisionShape::PrepareDebugDraw(device) && ok;
}

int JumpGate::DrawDebug(HostD3DDevice* device, HostViewport* viewport) {
    int ok = 1;
    for (int32_t i = 0; i < partCount; ++i) ok = boxParts[i].DrawDebug(device, viewport) && ok;
    return CollisionShape::DrawDebug(device, viewport) && ok;
}

}  // namespace velmora
