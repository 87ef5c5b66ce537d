// A 64x64 offscreen target (16-bit 5-6-5 or 8-bit palettised) with a depth
// buffer, a device and a full-target viewport, for rendering small scenes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/d3d/direct3d.h"
#include "host/d3d/execute_buffer.h"
#include "host/d3d/host_viewport.h"
#include "host/d3d/inverse_palette.h"
#include "host/d3d/render_target_access.h"
#include "support/execute_buffer_writer.h"

namespace velmora {

constexpr int kSceneSize = 64;

class OffscreenScene {
public:
    explicit OffscreenScene(uint32_t bitsPerPixel, bool hardware = false);
    ~OffscreenScene();

    HostD3DDevice* device = nullptr;
    HostViewport* viewport = nullptr;
    HostDirect3D* d3d = nullptr;
    D3dMatrixHandle world = 0, view = 0, projection = 0;

    // Raw pixel, decoded colour (0x00RRGGBB) and depth.
    uint32_t Raw(int x, int y) const;
    uint32_t Rgb(int x, int y) const;
    uint16_t Depth(int x, int y) const { return depth_[size_t(y) * kSceneSize + x]; }
    int Count(const std::function<bool(uint32_t rgb)>& pred) const;
    int CountNot(uint32_t rgb) const {
        return Count([rgb](uint32_t c) { return c != rgb; });
    }
    void FillRgb(uint32_t rgb);

    // Upload into a new execute buffer (with execute data) and run it.
    HostExecuteBuffer* Upload(const ExecuteBufferWriter& writer);
    D3dResult Run(const ExecuteBufferWriter& writer, HostViewport* vp = nullptr);
    // A buffer that binds the three transform handles.
    void BindTransforms(ExecuteBufferWriter& writer) const;

    // Writes the colour target as a PNG (netpbm) and returns its path.
    std::string SavePng(const std::string& name) const;

    uint32_t palette[256] = {};
    uint32_t bitsPerPixel;

    // A digest of the colour and depth targets' bytes.
    uint64_t Fingerprint() const;
    // Threads the devices of scenes created from now on draw with (1 unless
    // set), and a list each scene adds its final fingerprint to when it is
    // destroyed (null: none). Set by tests that render every scene with
    // several thread counts and compare.
    static void SetRenderThreads(int threads);
    static void SetFingerprintLog(std::vector<uint64_t>* log);

private:
    std::vector<uint8_t> color_;
    std::vector<uint16_t> depth_;
    std::unique_ptr<FixedTargetAccess> access_;
};

// Pixel position to clip space of the full viewport with identity matrices.
inline float ClipX(float px) { return px / 32.0f - 1.0f; }
inline float ClipY(float py) { return 1.0f - py / 32.0f; }

}  // namespace velmora
