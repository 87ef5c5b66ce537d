// A placed model part for the collision and terrain code: its world matrix,
// the world positions of its vertices and one unit normal per vertex.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/exec/exec_mesh.h"
#include "render/exec/execute_buffer_handle.h"
#include "render/math/matrix4.h"

namespace velmora {

struct Vector3f {
    float x = 0, y = 0, z = 0;
};

class ExecMeshShape {
public:
    ExecMeshShape() = default;
    ~ExecMeshShape() { Destroy(); }
    ExecMeshShape(const ExecMeshShape&) = delete;
    ExecMeshShape& operator=(const ExecMeshShape&) = delete;

    // Attaches both views to the handle's buffer (each read through the
    // handle check). The caller has already brought the instance's matrices
    // to world space (the world code's TransformModelToWorld) and passes the
    // model's root matrix, kept as the shape's world matrix.
    void Attach(const Matrix4& rootMatrix, const ExecuteBufferHandle& handle);

    // Reads every vertex's world position. 1, or 0 when memory or a vertex
    // read fails. Does nothing (1) while the ready word is non-zero.
    int BuildPositions();

    // One unit normal per vertex: the normalised sum of the face normals of
    // the triangles with a corner within 0.1 of the vertex, or the default
    // ((0, 1, 0) when none is given) when no triangle touches it. Triangles
    // naming a vertex beyond the vertex count are skipped. Null on failure.
    std::unique_ptr<Vector3f[]> ComputeNormals(uint32_t* count, const Vector3f* defaultNormal);

    void Destroy();

    Matrix4 worldMatrix = kIdentityMatrix4;
    uint32_t ready = 0;
    ExecMesh vertices;
    ExecMesh triangles;
    std::vector<const float*> positionList;
    uint32_t ownsListEntries = 0;
    std::vector<float> positions;  // x, y, z per vertex
};

}  // namespace velmora
