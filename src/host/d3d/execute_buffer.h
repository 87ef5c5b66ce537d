// An execute buffer: a block of bytes holding vertices and an instruction
// stream, filled by the game between Lock and Unlock, described by its
// execute data and run by HostD3DDevice::Execute.
#pragma once

#include <cstdint>
#include <vector>

#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_types.h"
#include "host/d3d/host_object.h"

namespace velmora {

class HostD3DDevice;

class HostExecuteBuffer final : public HostRefCounted {
public:
    // Lock hands out the same memory every time: the game patches buffers in
    // place across frames and keeps offsets into them.
    D3dResult Lock(ExecuteBufferDesc* desc);
    D3dResult Unlock();
    D3dResult SetExecuteData(const ExecuteData* data);
    D3dResult GetExecuteData(ExecuteData* data) const;

    bool IsLocked() const { return locked_; }
    uint32_t Size() const { return uint32_t(bytes_.size()); }
    const uint8_t* Bytes() const { return bytes_.data(); }
    uint8_t* Bytes() { return bytes_.data(); }
    const ExecuteData& Data() const { return data_; }
    HostD3DDevice* Device() const { return device_; }

private:
    friend class HostD3DDevice;
    HostExecuteBuffer(HostD3DDevice* device, uint32_t size);
    ~HostExecuteBuffer() override;

    HostD3DDevice* device_;
    std::vector<uint8_t> bytes_;
    ExecuteData data_{};
    bool locked_ = false;
};

}  // namespace velmora
