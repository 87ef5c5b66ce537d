// The guarded reference to a model's execute buffer: every model buffer
// record starts with one. A handle is trusted only while its marker holds
// the valid value; a released handle gets the released marker, so a stale
// record is reported instead of being used.
#pragma once

#include <cstdint>

#include "host/d3d/execute_buffer.h"

namespace velmora {

constexpr uint32_t kExecuteBufferMarker = 0x12345678u;
constexpr uint32_t kReleasedExecuteBufferMarker = 0x87654321u;

struct ExecuteBufferHandle {
    HostExecuteBuffer* buffer = nullptr;
    uint32_t marker = 0;

    // Takes over one reference to `b` and marks the handle valid.
    void Set(HostExecuteBuffer* b) {
        buffer = b;
        marker = kExecuteBufferMarker;
    }

    // The buffer, or null. A wrong marker with a non-null buffer reports
    // "Attempted to access an invalid execute buffer pointer" (once per call)
    // and reads as empty; a null buffer reads as empty without a message.
    HostExecuteBuffer* Get() const;

    // Releases the buffer (when valid) and marks the handle released; later
    // reads report the stale access.
    void Release();
};

}  // namespace velmora
