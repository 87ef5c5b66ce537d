// Puts what an ExecuteBufferWriter built into a new execute buffer of a
// device: vertices first, then the instructions, with the execute data set.
// Header-only: only programs that link the 3D device include it.
#pragma once

#include <cstring>
#include <vector>

#include "host/d3d/d3d_device.h"
#include "host/d3d/execute_buffer.h"
#include "support/execute_buffer_writer.h"

namespace velmora {

// The new buffer (the caller releases it), or null when the device refuses
// to create one or to take its execute data.
inline HostExecuteBuffer* UploadExecuteBuffer(HostD3DDevice* device, const ExecuteBufferWriter& writer) {
    const std::vector<uint8_t> bytes = writer.Bytes();
    ExecuteBufferDesc desc;
    desc.flags = D3DDEB_BUFSIZE;
    desc.bufferSize = uint32_t(bytes.size());
    HostExecuteBuffer* buffer = nullptr;
    if (device->CreateExecuteBuffer(&desc, &buffer) != kD3dOk) return nullptr;
    ExecuteBufferDesc lock;
    if (buffer->Lock(&lock) != kD3dOk) {
        buffer->Release();
        return nullptr;
    }
    std::memcpy(lock.data, bytes.data(), bytes.size());
    buffer->Unlock();
    ExecuteData data;
    data.vertexOffset = 0;
    data.vertexCount = writer.VertexCount();
    data.instructionOffset = writer.VertexBytes();
    data.instructionLength = writer.InstructionBytes();
    if (buffer->SetExecuteData(&data) != kD3dOk) {
        buffer->Release();
        return nullptr;
    }
    return buffer;
}

}  // namespace velmora
