// The two ends of filling an execute buffer by hand: a new buffer locked
// for writing, and the unlock that hands the device what was written.
#pragma once

#include <cstdint>

#include "host/d3d/execute_buffer.h"

namespace velmora {

class HostD3DDevice;
class InstructionWriter;

// A new buffer of `size` bytes, locked: *data receives its memory. Null
// (nothing kept) when there is no device, it makes no buffer, or the buffer
// cannot be locked.
HostExecuteBuffer* CreateLockedExecuteBuffer(HostD3DDevice* device, uint32_t size, uint8_t** data);

// Unlocks the buffer and gives it its execute data: `vertexCount` vertices
// from the start, then the instructions `out` wrote. When the writer ran out
// of room or the device refuses the data, the buffer is released and null
// returned; otherwise the buffer.
HostExecuteBuffer* FinishExecuteBuffer(HostExecuteBuffer* buffer, uint32_t vertexCount, const InstructionWriter& out);

}  // namespace velmora
