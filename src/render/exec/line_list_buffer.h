// An execute buffer that draws white lines between points: the wire view of
// a height grid and the outlines of collision shapes. Built once and kept;
// each draw only sets the world matrix behind its handle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "host/d3d/d3d_types.h"
#include "host/d3d/execute_buffer.h"

namespace velmora {

class HostD3DDevice;

struct LinePoint {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};
// A line from one point to another, by their indices.
using LineIndices = std::pair<uint16_t, uint16_t>;

// Line indices are 16 bits wide, and so is an instruction's count.
inline constexpr size_t kMaxLineListPoints = 0xFFFF;

// The points become lit white vertices; the instructions set the world
// matrix to *matrix (created on the device when 0), the material to
// `material`, transform every point and draw the lines, at most 65,535 to an
// instruction. *materialOffset (when not null) receives the byte offset of
// the material handle in the buffer, so that a draw may swap the material
// in place. Null when there are no points or more than 65,535, or when the
// device refuses a step (a matrix it made stays in *matrix).
HostExecuteBuffer* BuildLineListBuffer(HostD3DDevice* device, const std::vector<LinePoint>& points,
                                       const std::vector<LineIndices>& lines, D3dMaterialHandle material,
                                       D3dMatrixHandle* matrix, uint32_t* materialOffset);

// Deletes the buffer's matrix on the device that made the buffer and releases
// the buffer; nothing when there is no buffer.
void ReleaseLineListBuffer(HostExecuteBuffer* buffer, D3dMatrixHandle matrix);

}  // namespace velmora
