/*
 * Opens and closes the filling of an execute buffer: one function returns a new buffer locked for
 * writing, the other unlocks it, describes its contents to the device and hands it back.
 */
#include "render/exec/filled_execute_buffer.h"

#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "render/model/instruction_writer.h"

namespace velmora {

HostExecuteBuffer* CreateLockedExecuteBuffer(HostD3DDevice* device, uint32_t size, uint8_t** data) {
    ExecuteBufferDesc desc;
    desc.flags = D3DDEB_BUFSIZE;
    desc.bufferSize = size;
    HostExecuteBuffer* buffer = nullptr;
    if (!device || device->CreateExecuteBuffer(&desc, &buffer) != kD3dOk || !buffer) return nullptr;
    ExecuteBufferDesc lock;
    if (buffer->Lock(&lock) != kD3dOk) {
        // Creation handed over one reference; without this release a failed lock would leak the
        // buffer.
        buffer->Release();
        return nullptr;
    }
    *data = static_cast<uint8_t*>(lock.data);
    return buffer;
}

HostExecuteBuffer* FinishExecuteBuffer(HostExecuteBuffer* buffer, uint32_t vertexCount, const InstructionWriter& out) {
    buffer->Unlock();
    ExecuteData execute;
    execute.vertexOffset = 0;
    execute.vertexCount = vertexCount;
    // The position counts from the start of the buffer, so taking off the length gives where the
    // instructions begin, past the vertices.
    execute.instructionOffset = uint32_t(out.Position() - out.Length());
    execute.instructionLength = uint32_t(out.Length());
    if (!out.ok() || buffer->SetExecuteData(&execute) != kD3dOk) {
        buffer->Release();
        return nullptr;
    }
    return buffer;
}

}  // namespace velmora
