/*
 * Turns a grid's samples into a line-list buffer once, then replays that buffer on later draws.
 * The first draw picks a step from the sample count, joins neighbouring taken samples and stores
 * the buffer and matrix handle in the grid itself. The white material lives in file-level state
 * instead, so it outlasts any one grid. Releasing a grid's display makes its next draw build
 * again.
 */
#include "world/height_grid_display.h"

#include <algorithm>
#include <vector>

#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/execute_buffer.h"
#include "host/d3d/host_material.h"
#include "render/exec/line_list_buffer.h"
#include "world/height_grid.h"

namespace velmora {

namespace {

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
    // The device is recorded only after the handle was obtained, so a refused request is tried
    // again on the next build.
    if (g_white.device != device) {
        if (g_white.material->GetHandle(device, &g_white.handle) != kD3dOk) return false;
        g_white.device = device;
    }
    *out = g_white.handle;
    return true;
}

bool BuildDisplay(HeightGrid& grid, HostD3DDevice* device) {
    const int32_t step = HeightGridDisplayStep(grid.SampleCount());
    // Rounding up keeps a partial last stride: 300 x 300 samples give step 16, so (300 + 15) / 16
    // = 19 each way and 361 vertices.
    const int32_t across = (grid.columns + step - 1) / step;
    const int32_t down = (grid.rows + step - 1) / step;
    const int64_t vertices = int64_t(across) * down;
    if (vertices <= 0 || vertices > int64_t(kMaxLineListPoints)) return false;
    // Lines: one to the right and one down from each vertex that has a
    // neighbour there.
    std::vector<LineIndices> lines;
    for (int32_t r = 0; r < down; ++r)
        for (int32_t c = 0; c < across; ++c) {
            const uint16_t v = uint16_t(r * across + c);
            if (c + 1 < across) lines.push_back({v, uint16_t(v + 1)});
            if (r + 1 < down) lines.push_back({v, uint16_t(v + across)});
        }
    D3dMaterialHandle material = 0;
    if (!WhiteHandle(device, &material)) return false;
    std::vector<LinePoint> points;
    points.reserve(size_t(vertices));
    for (int32_t r = 0; r < down; ++r)
        for (int32_t c = 0; c < across; ++c) {
            const int32_t column = std::min(c * step, grid.columns - 1);
            const int32_t row = std::min(r * step, grid.rows - 1);
            points.push_back({grid.SampleX(column), grid.GetSample(column, row), grid.SampleZ(row)});
        }
    grid.displayBuffer = BuildLineListBuffer(device, points, lines, material, &grid.displayMatrix, nullptr);
    return grid.displayBuffer != nullptr;
}

}  // namespace

// The step applies to both axes, so the vertex count falls by about its square: 60 x 60 samples
// give step 2 and 900 vertices.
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
    // The matrix is set on every draw because the buffer is reused and keeps the heights read when
    // it was built.
    if (device->SetMatrix(grid.displayMatrix, &matrix) != kD3dOk) return 0;
    return device->Execute(grid.displayBuffer, viewport, D3DEXECUTE_CLIPPED) == kD3dOk ? 1 : 0;
}

void ReleaseHeightGridDisplay(HeightGrid& grid) {
    ReleaseLineListBuffer(grid.displayBuffer, grid.displayMatrix);
    grid.displayBuffer = nullptr;
    grid.displayMatrix = 0;
}

}  // namespace velmora
