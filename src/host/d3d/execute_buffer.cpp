/*
 * Keeps the byte block of an execute buffer and the record saying where its vertices and
 * instructions lie. The block gets its size and zero fill at construction; Lock exposes it
 * directly, and SetExecuteData accepts only ranges that fit inside it. Each buffer holds a
 * reference on its device until it is destroyed.
 */
#include "host/d3d/execute_buffer.h"

#include "host/d3d/d3d_device.h"

namespace velmora {

HostExecuteBuffer::HostExecuteBuffer(HostD3DDevice* device, uint32_t size)
    : device_(device), bytes_(size, 0) {
    device_->AddRef();  // the buffer needs its device for matrix look-ups
}

HostExecuteBuffer::~HostExecuteBuffer() { device_->Release(); }

D3dResult HostExecuteBuffer::Lock(ExecuteBufferDesc* desc) {
    if (desc == nullptr || desc->size != kExecuteBufferDescSize) return kD3dInvalidParams;
    // Locks don't nest: a second Lock fails until Unlock.
    if (locked_) return D3DERR_EXECUTE_LOCKED;
    locked_ = true;
    desc->data = bytes_.data();
    desc->bufferSize = uint32_t(bytes_.size());
    // Tells the caller which fields were filled in: the size and the data pointer.
    desc->flags = D3DDEB_BUFSIZE | D3DDEB_LPDATA;
    return kD3dOk;
}

D3dResult HostExecuteBuffer::Unlock() {
    if (!locked_) return D3DERR_EXECUTE_NOT_LOCKED;
    locked_ = false;
    return kD3dOk;
}

D3dResult HostExecuteBuffer::SetExecuteData(const ExecuteData* data) {
    if (data == nullptr || data->size != kExecuteDataSize) return kD3dInvalidParams;
    // Everything described must lie inside the buffer (checked in 64 bits).
    const uint64_t size = bytes_.size();
    // In 32 bits, an instruction offset of 0xFFFFFFF0 plus a length of 0x20 would wrap to 0x10 and
    // pass. A range ending exactly at the buffer's end is allowed.
    if (uint64_t(data->vertexOffset) + uint64_t(data->vertexCount) * kVertexSize > size ||
        uint64_t(data->instructionOffset) + uint64_t(data->instructionLength) > size)
        return kD3dInvalidParams;
    // Reached only after the checks, so a refused call keeps the earlier description.
    data_ = *data;
    return kD3dOk;
}

D3dResult HostExecuteBuffer::GetExecuteData(ExecuteData* data) const {
    if (data == nullptr || data->size != kExecuteDataSize) return kD3dInvalidParams;
    *data = data_;
    data->size = kExecuteDataSize;
    return kD3dOk;
}

}  // namespace velmora
