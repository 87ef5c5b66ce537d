/*
 * Builds four flat hexagons as execute buffers and draws one by rewriting a single shared matrix
 * and executing the buffer. The matrix handle and the material handles are written into the
 * buffers at build time, so CreateHexQuadMatrix has to run before BuildHexQuads, and the quads
 * have to be rebuilt when a handle changes. DrawWorldMarker draws nothing while the matrix or the
 * wanted buffer is absent. ReleaseWorldOverlays drops the buffers, the matrix and the overlay line
 * batch together.
 */
#include "gameui/overlay/hex_quads.h"

#include <cstddef>

#include "fort/hex_geometry.h"
#include "gameui/overlay/overlay_line_batch.h"
#include "gameui/overlay/world_overlays.h"
#include "gameui/viewport/viewport_3d.h"
#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/execute_buffer.h"
#include "platform/base/byte_io.h"
#include "render/framework/d3d_app.h"
#include "render/exec/filled_execute_buffer.h"
#include "render/framework/display_flags.h"
#include "render/material/material_record.h"
#include "render/math/matrix4.h"
#include "render/math/view_matrices.h"
#include "render/model/instruction_writer.h"

namespace velmora {

namespace {

constexpr size_t kVertexSize = 32;
constexpr int32_t kCorners = 6;
constexpr const char* kQuadMaterials[kHexQuadCount] = {"red_hex", "green_hex", "blue_hex", "yellow_hex"};
constexpr uint32_t kQuadRgb[kHexQuadCount] = {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFF00u};

HostExecuteBuffer* g_quads[kHexQuadCount] = {};
D3dMatrixHandle g_matrix = 0;
// The device that g_matrix was created on. A handle has meaning only there, so this is compared
// before the handle is reused or deleted.
HostD3DDevice* g_device = nullptr;
int32_t g_markerDraws = 0;

HostD3DDevice* Device() {
    D3DAppInfo* info = D3DAppGetInfo();
    return info ? info->device : nullptr;
}

// Moves a coordinate toward zero by kHexQuadHeight, which serves as the inset as well as the
// height: 10 becomes 9.7 and -10 becomes -9.7. Zero stays zero, so corners on an axis remain on
// it. A magnitude below 0.3 would cross to the other side.
float Inward(float v) {
    if (v > 0.0f) return v - kHexQuadHeight;
    if (v < 0.0f) return v + kHexQuadHeight;
    return v;
}

HostExecuteBuffer* BuildQuad(HostD3DDevice* device, int32_t colour) {
    // An opaque alpha or a cleared DisplayDeviceFlag selects the plain path, which stores alpha
    // 255 and sets no blend states.
    const bool blended = DisplayDeviceFlag && kHexQuadAlpha != 255;
    const uint32_t alpha = blended ? kHexQuadAlpha : 255;
    const MaterialRecord* record = FindMaterialByName(kQuadMaterials[colour], MaterialList);
    const D3dMaterialHandle material = record ? record->handle : 0;
    const size_t vertexBytes = kCorners * kVertexSize;
    // Each of the six instructions has a 4-byte header before its operands: one 8-byte state each
    // for transform and light, room for four render states, 16 bytes for the vertex run, four
    // 8-byte triangles, and nothing for the exit. That is 12 + 12 + 36 + 20 + 36 + 4 = 120 bytes
    // after 6 x 32 = 192 bytes of vertices, 312 in all. The unblended path needs only one of the
    // four render states. Adding an instruction means enlarging this sum.
    const size_t instructionBytes = (4 + 8) + (4 + 8) + (4 + 32) + (4 + 16) + (4 + 4 * 8) + 4;
    const uint32_t bufferSize = uint32_t(vertexBytes + instructionBytes);
    uint8_t* data = nullptr;
    HostExecuteBuffer* buffer = CreateLockedExecuteBuffer(device, bufferSize, &data);
    if (!buffer) return nullptr;
    float corners[kCorners][2];
    HexQuadCorners(corners);
    for (int32_t i = 0; i < kCorners; ++i) {
        uint8_t* v = data + size_t(i) * kVertexSize;
        StoreF32LE(v, corners[i][0]);
        StoreF32LE(v + 4, kHexQuadHeight);
        StoreF32LE(v + 8, corners[i][1]);
        StoreU32LE(v + 12, 0);
        StoreU32LE(v + 16, (alpha << 24) | kQuadRgb[colour]);
        StoreU32LE(v + 20, blended ? 0u : 0xFF000000u);
        StoreF32LE(v + 24, 0.0f);
        StoreF32LE(v + 28, 0.0f);
    }
    InstructionWriter out(data, bufferSize, vertexBytes);
    // VIEW reads identity for the frame: the shared world matrix holds the
    // camera too.
    out.States(D3DOP_STATETRANSFORM, {{D3DTRANSFORMSTATE_WORLD, g_matrix}});
    out.States(D3DOP_STATELIGHT, {{D3DLIGHTSTATE_MATERIAL, material}});
    if (blended)
        out.States(D3DOP_STATERENDER, {{D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA},
                                       {D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA},
                                       {D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_COPY},
                                       {D3DRENDERSTATE_MONOENABLE, 0}});
    else
        out.States(D3DOP_STATERENDER, {{D3DRENDERSTATE_TEXTUREHANDLE, 0}});
    if (uint8_t* item = out.Instruction(D3DOP_PROCESSVERTICES, 16, 1)) {
        StoreU32LE(item, D3DPROCESSVERTICES_TRANSFORM);
        StoreU16LE(item + 4, 0);
        StoreU16LE(item + 6, 0);
        StoreU32LE(item + 8, kCorners);
        StoreU32LE(item + 12, 0);
    }
    // The fan shares corner 0 and needs no centre vertex: (0,1,2), (0,2,3), (0,3,4), (0,4,5).
    if (uint8_t* item = out.Instruction(D3DOP_TRIANGLE, 8, 4))
        for (uint16_t k = 0; k < 4; ++k) {
            StoreU16LE(item + 8 * k, 0);
            StoreU16LE(item + 8 * k + 2, uint16_t(k + 1));
            StoreU16LE(item + 8 * k + 4, uint16_t(k + 2));
            StoreU16LE(item + 8 * k + 6, uint16_t(D3DTRIFLAG_EDGEENABLETRIANGLE));
        }
    out.Instruction(D3DOP_EXIT, 0, 0);
    return FinishExecuteBuffer(buffer, kCorners, out);
}

void ReleaseQuads() {
    for (HostExecuteBuffer*& b : g_quads)
        if (b) {
            b->Release();
            b = nullptr;
        }
}

}  // namespace

// The corners follow the outline from +z toward +x and round. The triangle fan in BuildQuad relies
// on that order.
void HexQuadCorners(float corners[6][2]) {
    const float c[kCorners][2] = {{0.0f, HexRadius},          {HexHalfSize, HexHalfRadius},
                                  {HexHalfSize, -HexHalfRadius}, {0.0f, -HexRadius},
                                  {-HexHalfSize, -HexHalfRadius}, {-HexHalfSize, HexHalfRadius}};
    for (int32_t i = 0; i < kCorners; ++i) {
        corners[i][0] = Inward(c[i][0]);
        corners[i][1] = Inward(c[i][1]);
    }
}

// An out-of-range colour gives null, which DrawWorldMarker uses to drop kinds that map to -1.
HostExecuteBuffer* HexQuadBuffer(int32_t colour) {
    return colour >= 0 && colour < kHexQuadCount ? g_quads[colour] : nullptr;
}

uint32_t HexQuadMatrixHandle() { return g_matrix; }

// Repeated calls on the same device keep the existing handle. Handle 0 stands for no matrix, also
// after a failed creation.
void CreateHexQuadMatrix() {
    HostD3DDevice* device = Device();
    if (g_matrix && g_device == device) return;
    g_matrix = 0;
    g_device = device;
    if (device && device->CreateMatrix(&g_matrix) != kD3dOk) g_matrix = 0;
}

void BuildHexQuads() {
    ReleaseQuads();
    HostD3DDevice* device = Device();
    if (!device) return;
    for (int32_t i = 0; i < kHexQuadCount; ++i) g_quads[i] = BuildQuad(device, i);
}

void DrawWorldMarker(const Matrix4* frame, const float point[3], int32_t kind, float height) {
    ++g_markerDraws;
    const int32_t colour = kind >= 0 && kind <= 4 ? kHexQuadRed : (kind >= 5 && kind <= 7 ? kHexQuadGreen : -1);
    HostD3DDevice* device = Device();
    HostExecuteBuffer* buffer = HexQuadBuffer(colour);
    HostViewport* viewport = CurrentRenderViewport();
    if (!buffer || !device || !g_matrix || !viewport) return;
    Matrix4 world = kIdentityMatrix4;
    world.m[12] = point[0];
    world.m[13] = height;
    world.m[14] = point[2];
    // The marker's translation comes first, then its frame, then the camera. Each product is
    // written over its own left operand, so MultiplyMatrix4x4 has to accept an output that is also
    // an input.
    if (frame) MultiplyMatrix4x4(&world, frame, &world);
    MultiplyMatrix4x4(&world, &ViewMatrix, &world);
    D3dMatrix m;
    for (int i = 0; i < 16; ++i) m.m[i] = world.m[i];
    // All markers share this one matrix, so each has to be executed before the next one overwrites
    // it.
    device->SetMatrix(g_matrix, &m);
    device->Execute(buffer, viewport, D3DEXECUTE_CLIPPED);
}

int32_t WorldMarkerDrawCount() { return g_markerDraws; }

void ReleaseWorldOverlays() {
    ReleaseQuads();
    HostD3DDevice* device = Device();
    // If the device has changed since the matrix was made, the handle is forgotten without a
    // delete call on the new device.
    if (g_matrix && device && device == g_device) device->DeleteMatrix(g_matrix);
    g_matrix = 0;
    g_device = nullptr;
    ReleaseOverlayLineBatch();
}

}  // namespace velmora
