/*
 * Samples a model's triangles into a height grid over the x-z plane. The constructor only attaches
 * the mesh; LoadVertices fetches positions and triangle indexes on first use and keeps them for
 * later grids. BuildGrid then takes each grid point, finds triangles that cover it seen from
 * above, and works out the height of their planes there. The side test goes through
 * InsideTriangleTable, which has to be filled before the first lookup; BuildGrid sees to that
 * itself.
 */
#include "world/model_collider.h"

#include <cmath>
#include <limits>
#include <new>

#include "platform/base/byte_io.h"
#include "platform/trig/vector_math.h"

namespace velmora {

// Indexed by three side signs of -1, 0 or 1 as (s0 * 3 + s1) * 3 + s2 + 13, which runs from 0 for
// three times -1 to 26 for three times 1.
int32_t InsideTriangleTable[27];

namespace {

// Filled once per run by InitInsideTriangleTable.
bool g_insideTableFilled = false;

// The side of p relative to the x-z line a -> b.
float Cross2DXZ(float px, float pz, const float* a, const float* b) {
    // Zero on the line, with opposite signs on its two sides. For a = (0, 0), b = (1, 0) and p =
    // (0, 1) in x and z it gives 1.
    return (pz - b[2]) * (b[0] - a[0]) - (b[2] - a[2]) * (px - b[0]);
}

}  // namespace

void InitInsideTriangleTable() {
    if (g_insideTableFilled) return;
    for (int s0 = -1; s0 <= 1; ++s0)
        for (int s1 = -1; s1 <= 1; ++s1)
            for (int s2 = -1; s2 <= 1; ++s2) {
                // A zero means the point lies on that edge's line. Two zeros put it on a corner,
                // which counts as inside; with one zero the other two signs must agree. So (1, 0,
                // 1) is inside and (1, 0, -1) is not. Three equal signs of either kind pass, so
                // the winding of a triangle does not matter.
                const int zeros = (s0 == 0) + (s1 == 0) + (s2 == 0);
                bool inside = false;
                if (zeros >= 2)
                    inside = true;
                else if (zeros == 1)
                    inside = (s0 == 0 ? s1 == s2 : (s1 == 0 ? s0 == s2 : s0 == s1));
                else
                    inside = s0 == s1 && s1 == s2;
                InsideTriangleTable[(s0 * 3 + s1) * 3 + s2 + 13] = inside ? 1 : 0;
            }
    g_insideTableFilled = true;
}

ModelCollider::ModelCollider(const Matrix4& worldMatrix, const ExecuteBufferHandle& handle)
    : worldMatrix_(worldMatrix) {
    mesh_.Attach(worldMatrix, handle);
}

ModelCollider::~ModelCollider() = default;

// Returns 1 when the lists are ready. The loaded flag is set only at the end, so a failed attempt
// is made anew by the next call.
int ModelCollider::LoadVertices() {
    if (verticesLoaded_) return 1;
    if (!mesh_.BuildPositions()) return 0;
    const uint32_t vertexCount = uint32_t(mesh_.positionList.size());
    ExecMesh& tris = mesh_.triangles;
    try {
        triangles_.clear();
        triangles_.reserve(tris.TriangleCount());
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (tris.TriangleCount() > 0) {
        if (!tris.LockTriangles()) return 0;
        const uint8_t* data = tris.LockedData();
        for (const TriangleRun& run : tris.Runs())
            for (uint32_t k = 0; k < run.count; ++k) {
                // A triangle record is 8 bytes, of which the first six are three 16-bit vertex
                // indexes.
                const uint8_t* t = data + run.offset + 8 * k;
                const uint32_t a = LoadU16LE(t), b = LoadU16LE(t + 2), c = LoadU16LE(t + 4);
                // Model data is not trusted to match its vertex count.
                if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
                triangles_.push_back({int32_t(a), int32_t(b), int32_t(c)});
            }
        tris.UnlockTriangles();
    }
    verticesLoaded_ = 1;
    return 1;
}

std::unique_ptr<HeightGrid> ModelCollider::BuildHeightGrid(float cellSize, float offset) {
    return BuildGrid(cellSize, offset, false, false);
}

// The cell size c is also the margin around the model, and d is added to the finished samples.
// With alternative set, lower heights win over higher ones.
std::unique_ptr<HeightGrid> ModelCollider::BuildGrid(float c, float d, bool stopAtFirst, bool alternative) {
    InitInsideTriangleTable();
    if (!LoadVertices()) return nullptr;
    // Without positions the limits below would stay inverted and describe no area.
    if (mesh_.positionList.empty()) return nullptr;
    float minX = std::numeric_limits<float>::max(), minZ = minX;
    float maxX = -minX, maxZ = -minX;
    for (const float* p : mesh_.positionList) {
        minX = std::min(minX, p[0]);
        maxX = std::max(maxX, p[0]);
        minZ = std::min(minZ, p[2]);
        maxZ = std::max(maxZ, p[2]);
    }
    // Model x from 10 to 20 with a cell size of 2 gives a grid from 8 to 22.
    std::unique_ptr<PackedHeightGrid> grid;
    try {
        if (alternative)
            grid = std::make_unique<HeightGridAlt>(minX - c, minZ - c, maxX + c, maxZ + c, c);
        else
            grid = std::make_unique<PackedHeightGrid>(minX - c, minZ - c, maxX + c, maxZ + c, c);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!grid->Valid()) return nullptr;
    grid->Clear();

    std::vector<float> corners;
    try {
        // Nine floats per triangle: the corners A, B and C at offsets 0, 3 and 6, each as x, y, z.
        corners.resize(triangles_.size() * 9);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    for (size_t t = 0; t < triangles_.size(); ++t)
        for (int k = 0; k < 3; ++k) {
            const float* p = mesh_.positionList[size_t(triangles_[t][size_t(k)])];
            corners[t * 9 + size_t(k) * 3] = p[0];
            corners[t * 9 + size_t(k) * 3 + 1] = p[1];
            corners[t * 9 + size_t(k) * 3 + 2] = p[2];
        }

    const size_t n = triangles_.size();
    size_t start = 0;
    for (int32_t i = 0; i < grid->columns; ++i) {
        const float x = grid->SampleX(i);
        for (int32_t j = 0; j < grid->rows; ++j) {
            const float z = grid->SampleZ(j);
            for (size_t step = 0; step < n; ++step) {
                const size_t t = (start + step) % n;
                const float* A = &corners[t * 9];
                const float* B = A + 3;
                const float* C = A + 6;
                // Cheap rejection by extent. The comparisons are strict, so a point level with a
                // corner still goes on to the side test.
                if ((x < A[0] && x < B[0] && x < C[0]) || (x > A[0] && x > B[0] && x > C[0])) continue;
                if ((z < A[2] && z < B[2] && z < C[2]) || (z > A[2] && z > B[2] && z > C[2])) continue;
                const float e1x = C[0] - A[0], e1y = C[1] - A[1], e1z = C[2] - A[2];
                const float e2x = B[0] - A[0], e2y = B[1] - A[1], e2z = B[2] - A[2];
                // Twice the signed area of the triangle seen from above. It is the divisor of the
                // height below, so zero must be skipped.
                const float ny = e1x * e2z - e1z * e2x;
                if (ny == 0.0f) continue;  // vertical
                const float nx = e1z * e2y - e1y * e2z;
                const float nz = e1y * e2x - e1x * e2y;
                // Solves the plane through C for y. With A = (0, 0, 0), B = (0, 0, 4) and C = (4,
                // 4, 0), the normal is (-16, 16, 0) and the point x = 1, z = 1 gets (64 - 64 + 16)
                // / 16 = 1. The sign of the normal cancels out.
                const float height = (ny * C[1] + nx * C[0] + nz * C[2] - nx * x - nz * z) / ny;
                const int s0 = SideSign(Cross2DXZ(x, z, A, B));
                const int s1 = SideSign(Cross2DXZ(x, z, B, C));
                const int s2 = SideSign(Cross2DXZ(x, z, C, A));
                // For that same triangle and point the three signs are -1, giving index 0, which
                // is inside.
                if (!InsideTriangleTable[(s0 * 3 + s1) * 3 + s2 + 13]) continue;
                const float cell = grid->GetSample(i, j);
                if (alternative ? height < cell : height > cell) grid->SetSample(i, j, height);
                start = t;
                if (stopAtFirst) break;
            }
        }
    }
    // The offset comes after the comparisons, which use plain model heights, and before packing,
    // so that the packed samples include it.
    grid->OffsetSamples(d);
    grid->Pack();
    return grid;
}

}  // namespace velmora
