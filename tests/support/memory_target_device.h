// A software 3D device drawing into a small 16-bit (5-6-5) target in memory,
// for tests of code that fills execute buffers or draws through the device
// without a display.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/d3d/d3d_device.h"
#include "host/d3d/direct3d.h"
#include "host/d3d/render_target_access.h"

namespace velmora::test {

class MemoryTargetDevice {
public:
    explicit MemoryTargetDevice(int32_t size = 16) : pixels(size_t(size) * size_t(size), 0) {
        const RasterTarget t{reinterpret_cast<uint8_t*>(pixels.data()), size * 2, size, size, 16,
                             0xF800, 0x07E0, 0x001F, nullptr};
        access_ = std::make_unique<FixedTargetAccess>(t, nullptr, nullptr);
        d3d_ = HostDirect3D::Create();
        if (d3d_->CreateDevice(kSoftwareRgbDeviceGuid, access_.get(), &device) != kD3dOk) device = nullptr;
    }
    ~MemoryTargetDevice() {
        if (device) device->Release();
        d3d_->Release();
    }
    MemoryTargetDevice(const MemoryTargetDevice&) = delete;
    MemoryTargetDevice& operator=(const MemoryTargetDevice&) = delete;

    std::vector<uint16_t> pixels;
    HostD3DDevice* device = nullptr;  // null when it could not be made

private:
    std::unique_ptr<FixedTargetAccess> access_;
    HostDirect3D* d3d_ = nullptr;
};

}  // namespace velmora::test
