// Read-only views of a model's execute buffer for the collision and terrain
// code: vertex positions as the device would place them, and the runs of
// triangles in the instruction stream.
#pragma once

#include <cstdint>
#include <vector>

#include "host/d3d/execute_buffer.h"

namespace velmora {

struct TriangleRun {
    uint32_t count = 0;   // triangles in the run
    uint32_t offset = 0;  // byte offset of its first triangle from the buffer start
};

class ExecMesh {
public:
    ExecMesh() = default;
    ~ExecMesh();
    ExecMesh(const ExecMesh&) = delete;
    ExecMesh& operator=(const ExecMesh&) = delete;

    // Vertex view: keeps a reference to the buffer and reads its execute
    // data (vertex count 0 when that fails).
    void Attach(HostExecuteBuffer* buffer);
    void ReleaseBuffer();

    // Copies the 32-byte vertex `index` into out with its position
    // transformed by the world matrix bound when the instruction stream
    // processes it (the last transforming range wins; a vertex in no range
    // keeps its stored position). 0 when index is out of range or the buffer
    // cannot be locked.
    int GetVertex(int32_t index, uint8_t out[32]);
    int GetVertexPosition(int32_t index, float out[3]);

    // Triangle view: keeps a reference, reads the execute data and collects
    // the runs of triangle instructions. 0 when a step fails (what was
    // collected so far stays).
    int BuildTriangleList(HostExecuteBuffer* buffer);
    void Destroy();

    // Locks the triangle view's buffer unless already locked by this view.
    bool LockTriangles();
    void UnlockTriangles();
    const uint8_t* LockedData() const { return lockedData_; }

    HostExecuteBuffer* Buffer() const { return buffer_; }
    uint32_t VertexCount() const { return vertexCount_; }
    uint32_t TriangleCount() const { return triangleCount_; }
    const std::vector<TriangleRun>& Runs() const { return runs_; }

private:
    HostExecuteBuffer* buffer_ = nullptr;
    uint32_t vertexOffset_ = 0;
    uint32_t vertexCount_ = 0;
    uint32_t instructionOffset_ = 0;
    uint32_t instructionLength_ = 0;
    uint32_t triangleCount_ = 0;
    std::vector<TriangleRun> runs_;
    uint32_t lockCount_ = 0;
    uint8_t* lockedData_ = nullptr;
};

}  // namespace velmora
