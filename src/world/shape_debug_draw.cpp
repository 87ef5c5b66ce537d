// The debug display of collision shapes: the outlines of a shape's parts as
// lines in white (or the highlight colour), then its height grid; a jump
// gate first draws the edges of its box parts.
#include <vector>

#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/execute_buffer.h"
#include "host/d3d/host_material.h"
#include "platform/base/byte_io.h"
#include "render/exec/line_list_buffer.h"
#include "render/math/view_matrices.h"
#include "world/collision_shape.h"
#include "world/jump_gate.h"
#include "world/height_grid_display.h"

namespace velmora {

namespace {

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

// The outlines' buffer, in the white material until a draw swaps it.
HostExecuteBuffer* BuildOutlineBuffer(HostD3DDevice* device, const std::vector<LinePoint>& points,
                                      const std::vector<LineIndices>& lines, D3dMatrixHandle* matrix,
                                      uint32_t* materialOffset) {
    if (points.empty()) return nullptr;
    D3dMaterialHandle white = 0;
    if (!MaterialHandle(0, device, &white)) return nullptr;
    return BuildLineListBuffer(device, points, lines, white, matrix, materialOffset);
}

}  // namespace

CollisionShape::~CollisionShape() { ReleaseLineListBuffer(debugBuffer, debugMatrix); }

int CollisionShape::PrepareDebugDraw(HostD3DDevice* device) {
    if (debugBuffer) return 1;
    if (!device) return 0;
    std::vector<LinePoint> points;
    std::vector<LineIndices> lines;
    for (const ShapePart& part : parts) {
        const size_t base = points.size();
        if (base + size_t(part.count) > kMaxLineListPoints) return 0;
        for (int32_t i = 0; i < part.count; ++i)
            lines.push_back({uint16_t(base + size_t(i)), uint16_t(base + size_t((i + 1) % part.count))});
        for (const GridPoint& p : part.points) points.push_back({p.x, p.y, p.z});
    }
    debugBuffer = BuildOutlineBuffer(device, points, lines, &debugMatrix, &debugMaterialOffset);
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

JumpGatePart::~JumpGatePart() { ReleaseLineListBuffer(debugBuffer, debugMatrix); }

int JumpGatePart::PrepareDebugDraw(HostD3DDevice* device) {
    if (debugBuffer) return 1;
    if (!device) return 0;
    std::vector<LinePoint> corners;
    for (int c = 0; c < 8; ++c) corners.push_back({c & 1 ? p2.x : p1.x, c & 2 ? p2.y : p1.y, c & 4 ? p2.z : p1.z});
    // The twelve edges: corners differing in one coordinate bit.
    std::vector<LineIndices> lines;
    for (uint16_t a = 0; a < 8; ++a)
        for (uint16_t bit = 1; bit < 8; bit = uint16_t(bit << 1))
            if (!(a & bit)) lines.push_back({a, uint16_t(a | bit)});
    uint32_t materialOffset = 0;
    debugBuffer = BuildOutlineBuffer(device, corners, lines, &debugMatrix, &materialOffset);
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
