/*
 * Collects coloured world-space lines into fixed-size batches of one material each and draws them
 * as indexed line lists. Create ties GUI colours to four materials and has to come first. AddLine
 * fills the current batch of a line's material and claims another from a shared pool when it is
 * full. Draw leaves the batches as they are, so Reset has to run before a new set of lines is
 * collected.
 */
#include "gameui/overlay/overlay_line_batch.h"

#include <new>

#include "gameui/draw2d/gui_colours.h"
#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "render/framework/d3d_app.h"
#include "render/framework/display_flags.h"
#include "render/material/material_record.h"
#include "render/math/view_matrices.h"

namespace velmora {

OverlayLineBatch* TheOverlayLineBatch = nullptr;

namespace {

constexpr const char* kMaterialNames[kOverlayMaterialCount] = {"green_hex", "yellow_hex", "red_hex", "grey_hex"};
// Red, green, blue of the four materials' lines.
constexpr uint8_t kLineRgb[kOverlayMaterialCount][3] = {{0, 255, 0}, {255, 255, 0}, {255, 0, 0}, {255, 255, 255}};

D3dColor Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

}  // namespace

void OverlayLineBatch::Create(int hardwareDriver) {
    // A colour other than the four named below falls back to material 0, so its lines come out
    // green.
    for (uint8_t& m : colourMap_) m = 0;
    // Later entries win when two named colours share an index.
    colourMap_[GuiColours[5]] = 0;
    colourMap_[GuiColours[7]] = 1;
    colourMap_[GuiColours[3]] = 2;
    colourMap_[GuiColours[34]] = 3;
    for (int32_t m = 0; m < kOverlayMaterialCount; ++m) {
        const MaterialRecord* record = FindMaterialByName(kMaterialNames[m], MaterialList);
        materials_[m] = record ? record->handle : 0;
        lineColours_[m] = Argb(hardwareDriver ? 128 : 255, kLineRgb[m][0], kLineRgb[m][1], kLineRgb[m][2]);
    }
    Reset();
}

// The first four batches belong to the four materials, and those after them form the pool. Only
// the first four are cleared here, because AddLine clears a pool batch when it claims one.
void OverlayLineBatch::Reset() {
    batchCount_ = kOverlayMaterialCount;
    for (int32_t k = 0; k < kOverlayMaterialCount; ++k) {
        batches_[k].vertexCount = 0;
        batches_[k].lineCount = 0;
        batches_[k].material = k;
        current_[k] = k;
    }
}

int OverlayLineBatch::AddLine(const float from[3], const float to[3], uint8_t colour) {
    const int32_t m = colourMap_[colour];
    // An index equal to kOverlayBatchCount marks a material that found the pool empty. Its lines
    // are refused with 0 until Reset, while other materials go on filling the batches they hold.
    if (current_[m] >= kOverlayBatchCount) return 0;
    Batch* b = &batches_[current_[m]];
    // A line needs two free vertices: with room for 100, the last one accepted starts at vertex
    // 98.
    if (b->vertexCount > kOverlayBatchVertices - 2 || b->lineCount >= kOverlayBatchLines) {
        if (batchCount_ >= kOverlayBatchCount) {
            current_[m] = kOverlayBatchCount;
            return 0;
        }
        current_[m] = batchCount_++;
        b = &batches_[current_[m]];
        b->vertexCount = 0;
        b->lineCount = 0;
        b->material = m;
    }
    const uint16_t n = b->vertexCount;
    const float* ends[2] = {from, to};
    for (int e = 0; e < 2; ++e) {
        D3dLVertex& v = b->vertices[n + e];
        v.x = ends[e][0];
        v.y = ends[e][1];
        v.z = ends[e][2];
        v.reserved = 0;
        v.color = lineColours_[m];
        v.specular = 0xFF000000u;
        v.tu = 0.0f;
        v.tv = 0.0f;
    }
    // Indices count from the start of the batch, because Draw passes each batch's own vertex
    // array.
    b->indices[b->lineCount * 2] = n;
    b->indices[b->lineCount * 2 + 1] = uint16_t(n + 1);
    b->vertexCount = uint16_t(n + 2);
    ++b->lineCount;
    return 1;
}

void OverlayLineBatch::Draw(HostD3DDevice* device) const {
    if (!device) return;
    const uint32_t state = DisplayDeviceFlag ? uint32_t(D3DRENDERSTATE_MONOENABLE) : uint32_t(D3DRENDERSTATE_ZWRITEENABLE);
    // The 1 is what gets restored if the device does not fill in the old value.
    uint32_t saved = 1;
    device->GetRenderState(state, &saved);
    device->SetRenderState(state, 0);
    D3dMatrix savedWorld;
    const bool hadWorld = device->GetTransform(D3DTRANSFORMSTATE_WORLD, &savedWorld) == kD3dOk;
    // The device's VIEW reads identity for the frame: the camera goes in
    // WORLD, and the lines' points are world positions.
    D3dMatrix camera;
    for (int i = 0; i < 16; ++i) camera.m[i] = ViewMatrix.m[i];
    device->SetTransform(D3DTRANSFORMSTATE_WORLD, &camera);
    device->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, 0);
    int32_t lastMaterial = -1;
    for (int32_t i = 0; i < batchCount_; ++i) {
        const Batch& b = batches_[i];
        if (b.lineCount == 0) continue;
        // Batches claimed from the pool can follow each other in any material order, so the
        // material is set only where it changes.
        if (b.material != lastMaterial) {
            device->SetLightState(D3DLIGHTSTATE_MATERIAL, materials_[b.material]);
            lastMaterial = b.material;
        }
        device->DrawIndexedPrimitive(D3DPT_LINELIST, D3DVT_LVERTEX, b.vertices, b.vertexCount, b.indices,
                                     uint32_t(b.lineCount) * 2u, D3DDP_DONOTUPDATEEXTENTS);
    }
    // WORLD is put back only if it could be read. The texture handle and light material are not
    // put back, so later drawing has to set its own.
    if (hadWorld) device->SetTransform(D3DTRANSFORMSTATE_WORLD, &savedWorld);
    device->SetRenderState(state, saved);
}

// Any earlier batch is released first. If the allocation fails the global stays null, so users
// have to test it.
void CreateOverlayLineBatch() {
    ReleaseOverlayLineBatch();
    TheOverlayLineBatch = new (std::nothrow) OverlayLineBatch;
    if (!TheOverlayLineBatch) return;
    D3DAppInfo* info = D3DAppGetInfo();
    // Without application info the lines get the opaque alpha of the software case.
    TheOverlayLineBatch->Create(info && info->driver.hardware);
}

void ReleaseOverlayLineBatch() {
    delete TheOverlayLineBatch;
    // Clearing the pointer lets a second release, or a later create, run without deleting twice.
    TheOverlayLineBatch = nullptr;
}

}  // namespace velmora
