/*
 * Writes simple solids as execute buffers and uploads them to a software device backed by a tiny
 * surface in memory. Each shape function returns a complete instruction list ending in an exit,
 * and the provider turns such a list into a buffer that it owns until its destruction. If the
 * device could not be created, the provider still exists but Add returns false.
 */
#include "support/fort/cpu_meshes.h"

#include "host/d3d/direct3d.h"
#include "host/d3d/render_target_access.h"
#include "render/model/model_slots.h"
#include "support/execute_buffer_upload.h"

namespace velmora::test {

namespace {
constexpr uint32_t kGrey = 0xFF808080u;

// The triangles use the indices AddLitVertex returns, so several pyramids fit in one buffer. The
// caller's ProcessVertices count must cover five vertices per call.
void AddPyramid(ExecuteBufferWriter& w, float cx, float h, float height) {
    const uint16_t a = w.AddLitVertex(cx - h, 0, -h, kGrey);
    const uint16_t b = w.AddLitVertex(cx + h, 0, -h, kGrey);
    const uint16_t c = w.AddLitVertex(cx + h, 0, h, kGrey);
    const uint16_t d = w.AddLitVertex(cx - h, 0, h, kGrey);
    const uint16_t top = w.AddLitVertex(cx, height, 0, kGrey);
    w.Triangles({{a, b, top}, {b, c, top}, {c, d, top}, {d, a, top}, {a, c, b}, {a, d, c}});
}
}  // namespace

ExecuteBufferWriter CubeMesh(float h) {
    ExecuteBufferWriter w;
    uint16_t v[8];
    // The bits of i pick the signs, bit 0 for x, 1 for y and 2 for z, so v[5] is (h, -h, h).
    for (int i = 0; i < 8; ++i) v[i] = w.AddLitVertex(i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h, kGrey);
    w.ProcessVertices(0, 0, 0, 8);
    w.Triangles({{v[0], v[2], v[1]}, {v[1], v[2], v[3]}, {v[4], v[5], v[6]}, {v[5], v[7], v[6]},
                 {v[0], v[1], v[4]}, {v[1], v[5], v[4]}, {v[2], v[6], v[3]}, {v[3], v[6], v[7]},
                 {v[0], v[4], v[2]}, {v[2], v[4], v[6]}, {v[1], v[3], v[5]}, {v[3], v[7], v[5]}});
    w.Exit();
    return w;
}

ExecuteBufferWriter PyramidMesh(float h, float height) {
    ExecuteBufferWriter w;
    w.ProcessVertices(0, 0, 0, 5);
    AddPyramid(w, 0.0f, h, height);
    w.Exit();
    return w;
}

ExecuteBufferWriter TwoPeaksMesh(float h, float left, float right) {
    ExecuteBufferWriter w;
    w.ProcessVertices(0, 0, 0, 10);
    // The bases meet at x = 0: with h = 2 they span -4 to 0 and 0 to 4, without sharing vertices.
    AddPyramid(w, -h, h, left);
    AddPyramid(w, h, h, right);
    w.Exit();
    return w;
}

CpuMeshProvider::CpuMeshProvider() {
    pixels_.assign(8 * 8, 0);
    // The target holds a raw pointer into pixels_, so the vector must not be resized from here on.
    // Eight 16-bit pixels make a 16-byte row.
    RasterTarget t{reinterpret_cast<uint8_t*>(pixels_.data()), 16, 8, 8, 16, 0xF800, 0x07E0, 0x001F, nullptr};
    access_ = std::make_unique<FixedTargetAccess>(t, nullptr, nullptr);
    d3d_ = HostDirect3D::Create();
    if (d3d_ && d3d_->CreateDevice(kSoftwareRgbDeviceGuid, access_.get(), &device_) != kD3dOk) device_ = nullptr;
}

CpuMeshProvider::~CpuMeshProvider() {
    // Buffers are released before their device, and the device before the object that created it.
    // As members, access_ and pixels_ outlive these releases.
    for (auto& [name, buffers] : meshes_)
        for (HostExecuteBuffer* b : buffers) b->Release();
    if (device_) device_->Release();
    if (d3d_) d3d_->Release();
}

bool CpuMeshProvider::Add(const std::string& name, const ExecuteBufferWriter& shape) {
    if (!device_) return false;
    HostExecuteBuffer* buffer = UploadExecuteBuffer(device_, shape);
    if (!buffer) return false;
    meshes_[name].push_back(buffer);
    return true;
}


}  // namespace velmora::test
