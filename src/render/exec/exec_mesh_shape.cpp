/*
 * Turns an execute buffer into world-space vertex positions and smoothed vertex normals. Attach
 * must come first: it points two ExecMesh views at the same buffer, one for vertices and one for
 * triangles. ComputeNormals then has BuildPositions fill the positions, reads the triangles'
 * corner numbers under a lock, and sums the face normals that meet at each vertex's position. The
 * pointers in positionList lead into positions, so they hold only until that vector is next
 * cleared or resized.
 */
#include "render/exec/exec_mesh_shape.h"

#include <cmath>
#include <new>

#include "platform/base/byte_io.h"
#include "platform/trig/vector_math.h"

namespace velmora {

namespace {

// (C - B) x (A - B), normalised when not zero (the world code's rule).
Vector3f FaceNormal(const float* a, const float* b, const float* c) {
    const Vector3f cb{c[0] - b[0], c[1] - b[1], c[2] - b[2]};
    const Vector3f ab{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    Vector3f n;
    // The corner order decides which way the normal points: a = (1, 0, 0), b = (0, 0, 0), c = (0,
    // 0, 1) gives (0, 1, 0), and swapping a and c turns it round. Normalising makes a large and a
    // small triangle weigh the same in the sums.
    CrossProduct3(n, cb, ab);
    NormalizeVector3(n);
    return n;
}

float DistanceSquared(const float* p, const float* q) {
    const float dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

void ExecMeshShape::Attach(const Matrix4& rootMatrix, const ExecuteBufferHandle& handle) {
    Destroy();
    // Each view takes its own reference and keeps its own lock count. Failures are not reported
    // here: they leave a vertex or triangle count of 0, which the later calls work with.
    vertices.Attach(handle.Get());
    triangles.BuildTriangleList(handle.Get());
    positionList.clear();
    positionList.reserve(8);
    worldMatrix = rootMatrix;
    ready = 0;
    ownsListEntries = 0;
    positions.clear();
}

int ExecMeshShape::BuildPositions() {
    if (ready != 0) return 1;
    // A second call rebuilds from scratch instead of leaking the first list.
    positions.clear();
    positionList.clear();
    const uint32_t count = vertices.VertexCount();
    try {
        // Sized in full before the loop, because growing the vector later would move the floats
        // that positionList points to.
        positions.resize(size_t(count) * 3);
        positionList.reserve(count);
    } catch (const std::bad_alloc&) {
        positions.clear();
        return 0;
    }
    for (uint32_t i = 0; i < count; ++i) {
        // On failure positionList holds only the vertices read so far, while positions already has
        // its full size.
        if (!vertices.GetVertexPosition(int32_t(i), &positions[size_t(i) * 3])) return 0;
        positionList.push_back(&positions[size_t(i) * 3]);
    }
    return 1;
}

std::unique_ptr<Vector3f[]> ExecMeshShape::ComputeNormals(uint32_t* count, const Vector3f* defaultNormal) {
    if (count) *count = 0;
    if (!BuildPositions()) return nullptr;
    // Taken from the array itself, so the corner checks below match what can really be indexed.
    const uint32_t vertexCount = uint32_t(positions.size() / 3);
    const uint32_t triangleCount = triangles.TriangleCount();

    // Face normals; triangles naming vertices that do not exist are marked
    // unusable (model data is not trusted to match its vertex count).
    std::vector<Vector3f> faces(triangleCount);
    std::vector<uint8_t> usable(triangleCount, 0);
    std::vector<uint16_t> corners(size_t(triangleCount) * 3, 0);
    // With no triangles there is no lock and data stays unread; the unlocks below use the same
    // condition to stay paired with this one.
    if (triangleCount > 0 && !triangles.LockTriangles()) return nullptr;
    const uint8_t* data = triangles.LockedData();
    uint32_t t = 0;
    for (const TriangleRun& run : triangles.Runs()) {
        for (uint32_t k = 0; k < run.count; ++k, ++t) {
            // Each record is 8 bytes with the three corner numbers in the first six: a run at
            // offset 104 has its third triangle (k = 2) at 120. t keeps counting across runs and
            // so indexes faces, usable and corners.
            const uint8_t* tri = data + run.offset + 8 * k;
            const uint16_t a = LoadU16LE(tri), b = LoadU16LE(tri + 2), c = LoadU16LE(tri + 4);
            corners[size_t(t) * 3] = a, corners[size_t(t) * 3 + 1] = b, corners[size_t(t) * 3 + 2] = c;
            if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
            usable[t] = 1;
            faces[t] = FaceNormal(&positions[size_t(a) * 3], &positions[size_t(b) * 3], &positions[size_t(c) * 3]);
        }
    }

    // At least one element is allocated, so a shape without vertices returns a non-null array with
    // count 0 and null still means failure.
    std::unique_ptr<Vector3f[]> normals(new (std::nothrow) Vector3f[vertexCount > 0 ? vertexCount : 1]);
    if (!normals) {
        if (triangleCount > 0) triangles.UnlockTriangles();
        return nullptr;
    }
    const Vector3f fallback = defaultNormal ? *defaultNormal : Vector3f{0.0f, 1.0f, 0.0f};
    for (uint32_t v = 0; v < vertexCount; ++v) {
        const float* p = &positions[size_t(v) * 3];
        Vector3f sum;
        uint32_t contributions = 0;
        // Corners are matched by position and not by index, so vertices stored twice at one place
        // share a smoothed normal. Every vertex is tested against every triangle, so the cost
        // grows with the product of the two counts.
        for (uint32_t f = 0; f < triangleCount; ++f) {
            if (!usable[f]) continue;
            for (int corner = 0; corner < 3; ++corner) {
                const float* q = &positions[size_t(corners[size_t(f) * 3 + corner]) * 3];
                // Squared distances are compared, so 0.01 stands for a distance of 0.1 and no
                // square root is needed.
                if (DistanceSquared(p, q) < 0.01f) {
                    sum.x += faces[f].x;
                    sum.y += faces[f].y;
                    sum.z += faces[f].z;
                    ++contributions;
                    break;  // a triangle counts once per vertex
                }
            }
        }
        const float length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
        // Written as a negated test so that a NaN length also takes the fallback.
        if (contributions == 0 || !(length > 0.0f)) {
            // Opposite faces can cancel out; a zero sum has no direction.
            normals[v] = fallback;
        } else {
            const float scale = 1.0f / length;
            normals[v] = {sum.x * scale, sum.y * scale, sum.z * scale};
        }
    }
    if (triangleCount > 0) triangles.UnlockTriangles();
    // Set only on success; after a null result the caller's count is still 0.
    if (count) *count = vertexCount;
    return normals;
}

void ExecMeshShape::Destroy() {
    positions.clear();
    // Cleared together with positions, since its pointers lead into that vector.
    positionList.clear();
    triangles.Destroy();
    vertices.ReleaseBuffer();
}

}  // namespace velmora
