// The model collider: a temporary geometry processor over one placed
// model's world-space mesh (its world matrix, vertex positions and
// triangles), asked for one result and then deleted. The base builds
// height grids; the outline builders derive from it.
//
// The caller has already brought the model to world space. A collider
// serves one request: its lists are not cleared between requests.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/exec/exec_mesh_shape.h"
#include "render/exec/execute_buffer_handle.h"
#include "render/math/matrix4.h"
#include "world/height_grid.h"

namespace velmora {

// 27 entries indexed by (s0 * 3 + s1) * 3 + s2 + 13 with the three edge
// side signs in {-1, 0, 1}: 1 when the point lies inside the triangle or on
// its boundary, for either winding.
extern int32_t InsideTriangleTable[27];
void InitInsideTriangleTable();

class ModelCollider {
public:
    // worldMatrix: the model's composed world matrix. A handle whose marker
    // is not valid gives a collider without a mesh (empty results).
    ModelCollider(const Matrix4& worldMatrix, const ExecuteBufferHandle& handle);
    virtual ~ModelCollider();
    ModelCollider(const ModelCollider&) = delete;
    ModelCollider& operator=(const ModelCollider&) = delete;

    // A packed grid of the highest surface over the model's footprint
    // widened by one cell, with offset added to every covered cell; null on
    // failure. The caller owns the grid.
    virtual std::unique_ptr<HeightGrid> BuildHeightGrid(float cellSize, float offset);

    // Reads the vertex positions and the triangles once; 0 on failure.
    int LoadVertices();

    const Matrix4& WorldMatrix() const { return worldMatrix_; }
    // A loaded vertex's world position (index below VertexCount()).
    GridPoint Vertex(int32_t index) const {
        const float* p = mesh_.positionList[size_t(index)];
        return {p[0], p[1], p[2]};
    }
    int32_t VertexCount() const { return int32_t(mesh_.positionList.size()); }
    int32_t TriangleCount() const { return int32_t(triangles_.size()); }

protected:
    using Triangle = std::array<int32_t, 3>;

    std::unique_ptr<HeightGrid> BuildGrid(float cellSize, float offset, bool stopAtFirst, bool alternative);

    Matrix4 worldMatrix_;
    int32_t verticesLoaded_ = 0;
    ExecMeshShape mesh_;              // vertex storage and the list pointing into it
    std::vector<Triangle> triangles_;  // corners within the vertex count only
};

}  // namespace velmora
