#include "render/exec/execute_buffer_handle.h"

#include "platform/debug/report_error.h"

namespace velmora {

HostExecuteBuffer* ExecuteBufferHandle::Get() const {
    if (marker == kExecuteBufferMarker) return buffer;
    if (buffer != nullptr) ReportError("Attempted to access an invalid execute buffer pointer");
    return nullptr;
}

void ExecuteBufferHandle::Release() {
    if (marker == kExecuteBufferMarker && buffer != nullptr) buffer->Release();
    // The pointer stays (never dereferenced again): a later read of this
    // handle is reported as a stale access rather than passing as empty.
    marker = kReleasedExecuteBufferMarker;
}

}  // namespace velmora
