// Building the fortress mesh from its hex grid.
#include "fort/fort_mesh.h"

#include <algorithm>
#include <cmath>

#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "fort/hex_neighbours.h"
#include "game/hex_cells.h"
#include "game/unit_data.h"
#include "network/fort_replicator.h"
#include "network/net_game.h"
#include "platform/base/game_random.h"
#include "platform/debug/call_trace.h"
#include "render/fog/fog_controller.h"
#include "render/math/matrix_builders.h"
#include "render/math/view_matrices.h"
#include "render/services/fort_render_services.h"
#include "fort/fort_ground_shadow.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"

namespace velmora {

namespace {

uint32_t g_buildCount = 0;

// A walk round the hexes never takes more steps than this: a gap cell or
// a cell whose step leads nowhere would otherwise loop for ever.
constexpr int kOutlineStepLimit = 1024;
constexpr uint16_t kShapeOutlinePoint = 0x40;
constexpr uint16_t kShapeOutlineStart = 0x200;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kSpecular = 0xFF000000u;
constexpr uint16_t kNoVertex = 0xFFFF;

// Only the low six mask bits pick the entry. The masks must match the grid, which is why
// TraceFortOutline rebuilds them before it walks.
uint16_t ShapeOf(const Fort* fort, HexPos pos) { return HexNeighbourShape[fort->neighbourMask[pos.Index()] & 63]; }

// The cell that starts the walk, or false when there is none.
bool FindOutlineStart(const Fort* fort, HexPos* start) {
    // The scan order makes the choice repeatable: the lowest y wins, then the lowest x.
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 32; ++x) {
            const HexPos pos{x, y};
            if (!fort->IsHexPresent(pos) && (ShapeOf(fort, pos) & kShapeOutlineStart)) {
                *start = pos;
                return true;
            }
        }
    return false;
}

// Walks the outline from start; calls visit for every outline-point cell
// until `limit` of them were seen. Stops back at the start, at a cell with
// no step, at a step off the grid, or after the step limit.
template <typename Visit>
int WalkOutline(const Fort* fort, HexPos start, int limit, Visit visit) {
    int count = 0;
    HexPos at = start;
    for (int steps = 0; steps < kOutlineStepLimit; ++steps) {
        const uint16_t shape = ShapeOf(fort, at);
        if (shape & kShapeOutlinePoint) {
            visit(at, count);
            if (++count >= limit) break;
        }
        // The low three bits of a shape are the direction of the next step; values from
        // kHexDirectionCount up mean there is none.
        const int k = shape & 7;
        if (k >= kHexDirectionCount) break;
        const HexPos next = StepHexDirection(at, k);
        // Only a return to the start counts as closing the ring. A path that runs into itself
        // elsewhere is ended by the point limit or the step limit.
        if (!next.InGrid() || next == start) break;
        at = next;
    }
    return count;
}

struct Vec3 {
    float x, y, z;
};
Vec3 Sub(const MeshVertex& a, const MeshVertex& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 Normalised(Vec3 v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector comes back unchanged instead of being divided by zero, so a triangle without
    // area adds nothing to the normal sums.
    return len > 0.0f ? Vec3{v.x / len, v.y / len, v.z / len} : v;
}

// The edge shade of every present cell: how far its nearest empty cell
// lies, as a share of the farthest spiral distance.
void ComputeEdgeShade(const Fort* fort, float shade[kFortCellCount]) {
    const float last = HexSpiralDistance[kHexSpiralCount - 1];
    for (int i = 0; i < kFortCellCount; ++i) {
        shade[i] = 0.0f;
        const HexPos pos{uint32_t(i / 32), uint32_t(i % 32)};
        if (!fort->IsHexPresent(pos)) continue;
        // Stays 1 when the spiral finds no empty cell. Cells off the grid are not counted as
        // empty, so the grid's border alone does not darken a hex.
        shade[i] = 1.0f;
        for (int s = 0; s < kHexSpiralCount; ++s) {
            const int dx = SpiralCellX(HexSpiralOrder[s]) - kCoreHexX;
            const int dy = SpiralCellY(HexSpiralOrder[s]) - kCoreHexY;
            // Negative offsets rely on unsigned wrap-around: x 3 with dx -1 gives 2, while x 0
            // with dx -1 gives 0xFFFFFFFF, which the InGrid test has to turn away.
            const HexPos other{pos.x + uint32_t(dx), pos.y + uint32_t(dy)};
            if (other.InGrid() && !fort->IsHexPresent(other)) {
                // The first empty cell met is taken as the nearest, so the spiral tables must run
                // from near to far.
                shade[i] = last > 0.0f ? HexSpiralDistance[s] / last : 0.0f;
                break;
            }
        }
    }
}

float Jitter(int map, int cell) {
    // Noise 0 gives -1, 128 gives 0 and 192 gives 0.5, each times the tuning value.
    return (float(TheFortNoiseMaps.maps[map][cell]) / 128.0f - 1.0f) * TheFortTuning().At(0x1D0);
}

// Everything set here depends on the cell alone, so a hex's top and lower vertices share x, z and
// texture coordinates. The caller sets y and colour. Cells are numbered x * 32 + y: cell 70 is x
// 2, y 6.
void PlaceVertex(MeshVertex* v, int cell) {
    const HexCentre c = HexCellCentre(HexPos{uint32_t(cell / 32), uint32_t(cell % 32)});
    v->x = c.x + Jitter(0, cell);
    v->z = c.z + Jitter(1, cell);
    v->u = v->x / (2.0f * HexSize) + 0.25f;
    v->v = v->z / (2.0f * HexRowPitch) + 0.33f;
    v->specular = kSpecular;
}

}  // namespace

int TraceFortOutline(Fort* fort) {
    // Must come first: the shapes, both walks and later the rim vertices of BuildFortMeshGeometry
    // all read these masks.
    RebuildNeighbourMasks(fort);
    // The shape entries of the cells without a hex, for the partial-hex hit
    // test of the slopes the mesh draws over them.
    for (int i = 0; i < kFortCellCount; ++i)
        fort->hexShape[i] = (fort->hexGrid[i] & kHexPresent) ? 0u : HexNeighbourShape[fort->neighbourMask[i] & 63];
    FortMeshData& m = fort->mesh;
    m.outline.clear();
    m.outlineWork.clear();
    m.outlineCount = 0;
    HexPos start;
    if (!FindOutlineStart(fort, &start)) return 0;
    // The first walk only counts, so that the arrays can be sized before the second one stores the
    // points.
    const int count = WalkOutline(fort, start, kFortOutlineMaxPoints, [](HexPos, int) {});
    m.outline.resize(size_t(count));
    m.outlineWork.resize(size_t(count));
    // The storing walk takes the same path, with the same bounds.
    m.outlineCount = WalkOutline(fort, start, count, [&](HexPos pos, int i) {
        const HexCentre c = HexCellCentre(pos);
        m.outline[size_t(i)] = FortOutlinePoint{c.x, c.z};
    });
    return m.outlineCount;
}

void ComputeFortBounds(Fort* fort) {
    FortMeshData& m = fort->mesh;
    // With no outline points the box stays inverted (min 2000, max -2000) and the radius is 0,
    // which still gives a reach of 30.
    float box[4] = {2000.0f, 2000.0f, -2000.0f, -2000.0f};
    float largest = 0.0f;
    for (int i = 0; i < m.outlineCount; ++i) {
        const FortOutlinePoint& p = m.outline[size_t(i)];
        box[0] = std::min(box[0], p.x);
        box[1] = std::min(box[1], p.z);
        box[2] = std::max(box[2], p.x);
        box[3] = std::max(box[3], p.z);
        largest = std::max(largest, p.x * p.x + p.z * p.z);
    }
    std::copy(box, box + 4, m.bounds);
    const float r = std::sqrt(largest);
    fort->boundingRadius = r;
    fort->boundingDiameterSq = 4.0f * r * r;
    // Radius 15 gives reach 30, the minimum, and radius 25 gives 35; boundingReach8 is then 240 or
    // 280.
    fort->boundingReach = std::max(r + 10.0f, 30.0f);
    fort->boundingReach8 = 8.0f * fort->boundingReach;
    // A square of the radius about the fortress's origin, unlike the tight box in bounds, covers
    // the outline at every heading.
    fort->boundingBox[0] = fort->boundingBox[1] = -r;
    fort->boundingBox[2] = fort->boundingBox[3] = r;
}

// Needs the masks from TraceFortOutline and the radius from ComputeFortBounds. Top and lower
// surfaces are numbered separately but share their rim vertices, which closes the mesh at its
// edge. A lone hex with six empty neighbours gets 1 top, 6 rim and 1 lower vertex: 8 in all.
void BuildFortMeshGeometry(Fort* fort) {
    const FortTuning& ft = TheFortTuning();
    FortMeshData& m = fort->mesh;
    float shade[kFortCellCount];
    ComputeEdgeShade(fort, shade);
    // 2. Numbering: top and rim vertices, then the lower vertices.
    uint16_t top[kFortCellCount], lower[kFortCellCount];
    int count = 0;
    for (int i = 0; i < kFortCellCount; ++i) {
        // At most two vertices for each of the cells keeps the numbers far below kNoVertex.
        top[i] = lower[i] = kNoVertex;
        if (fort->hexGrid[i] & kHexPresent)
            top[i] = uint16_t(count++);
        else if (fort->neighbourMask[i] != 0)
            top[i] = lower[i] = uint16_t(count++);
    }
    for (int i = 0; i < kFortCellCount; ++i)
        if (fort->hexGrid[i] & kHexPresent) lower[i] = uint16_t(count++);
    // 3, 6. The triangles are counted before the array is made.
    auto forEachTriangle = [&](auto emit) {
        for (uint32_t x = 0; x < 32; ++x)
            for (uint32_t y = 0; y < 32; ++y) {
                const HexPos pos{x, y};
                if (top[pos.Index()] == kNoVertex) continue;
                const HexPos n3 = StepHexDirection(pos, 3), n4 = StepHexDirection(pos, 4), n5 = StepHexDirection(pos, 5);
                auto has = [&](HexPos p) { return p.InGrid() && top[p.Index()] != kNoVertex; };
                const int a = pos.Index();
                if (has(n3) && has(n4)) {
                    emit(top[a], top[n3.Index()], top[n4.Index()]);
                    // The last two corners are swapped against the top triangle, so the lower one
                    // winds the other way and its normal points to the opposite side.
                    emit(lower[a], lower[n4.Index()], lower[n3.Index()]);
                }
                if (has(n4) && has(n5)) {
                    emit(top[a], top[n4.Index()], top[n5.Index()]);
                    emit(lower[a], lower[n5.Index()], lower[n4.Index()]);
                }
            }
    };
    int triangles = 0;
    forEachTriangle([&](uint16_t, uint16_t, uint16_t) { ++triangles; });
    // The arrays keep 256 spare entries, so 8 vertices make a size of 264. Loops over the real
    // mesh must use vertexCount and triangleCount, not size().
    m.vertices.assign(size_t(count) + 256, MeshVertex{});
    m.vertexCount = count;
    m.triangles.assign(3 * (size_t(triangles) + 256), 0);
    // Serves as the write position of the second pass and ends at the number counted by the first.
    m.triangleCount = 0;
    forEachTriangle([&](uint16_t a, uint16_t b, uint16_t c) {
        uint16_t* t = &m.triangles[3 * size_t(m.triangleCount++)];
        t[0] = a, t[1] = b, t[2] = c;
    });
    // 4, 5. The vertices.
    const float r = fort->boundingRadius;
    for (int i = 0; i < kFortCellCount; ++i) {
        const HexCell cell = fort->hexGrid[i];
        if (cell & kHexPresent) {
            MeshVertex& v = m.vertices[top[i]];
            PlaceVertex(&v, i);
            const float n = float(TheFortNoiseMaps.maps[2][i]) / 256.0f;
            const bool crater = (cell & kHexCrater) != 0;
            v.y = crater ? n * ft.At(0x1CC) + ft.At(0x1C8) : n * ft.At(0x1C4) + ft.At(0x1C0);
            v.colour = crater ? 0u : kWhite;
        }
        // Rim cells skip the block above and get their one vertex below. Their shade is 0, as
        // ComputeEdgeShade leaves it for empty cells.
        if (lower[i] == kNoVertex) continue;
        MeshVertex& v = m.vertices[lower[i]];
        PlaceVertex(&v, i);
        const float q = float(TheFortNoiseMaps.maps[3][i]) / 256.0f;
        // A fortress with no outline has radius 0: no depth from the radius.
        const float d = r > 0.0f ? (r - HexDistanceTable[i]) * 0.05f : 0.0f;
        const float s = shade[i];
        // Shade s scales the noise depth from 1 - At(0x1B8) at the rim up to 1 deep inside: with a
        // tuning value of 0.8, s 0.5 gives 0.6. The sum is subtracted, so larger terms push the
        // vertex further down.
        v.y = ft.At(0x1AC) - ((1.0f - (1.0f - s) * ft.At(0x1B8)) * q * ft.At(0x1B4) + s * ft.At(0x1BC) + d * ft.At(0x1B0));
        // A random grey from 64 to 95; the multiplication copies it into red, green and blue, so
        // 64 becomes 0x404040.
        v.colour = uint32_t((GameRand() & 31) + 64) * 0x010101u;
    }
    // Comes last because the normals are worked out from the finished positions.
    ComputeFortNormals(fort);
}

void ComputeFortNormals(Fort* fort) {
    FortMeshData& m = fort->mesh;
    std::vector<Vec3> sums(size_t(m.vertexCount), Vec3{0, 0, 0});
    std::vector<uint8_t> used(size_t(m.vertexCount), 0);
    for (int t = 0; t < m.triangleCount; ++t) {
        const uint16_t* i = &m.triangles[3 * size_t(t)];
        // Each normal is brought to length 1 before summing, so small and large triangles weigh
        // the same at a shared vertex.
        const Vec3 n = Normalised(Cross(Sub(m.vertices[i[1]], m.vertices[i[0]]), Sub(m.vertices[i[2]], m.vertices[i[0]])));
        for (int k = 0; k < 3; ++k) {
            sums[i[k]].x += n.x;
            sums[i[k]].y += n.y;
            sums[i[k]].z += n.z;
            used[i[k]] = 1;
        }
    }
    // Vertices in no triangle keep the default normal, straight up.
    m.normals.assign(size_t(m.vertexCount), MeshNormal{});
    for (int v = 0; v < m.vertexCount; ++v)
        if (used[size_t(v)]) {
            const Vec3 n = Normalised(sums[size_t(v)]);
            m.normals[size_t(v)] = MeshNormal{n.x, n.y, n.z};
        }
}

// The steps feed each other: the trace makes masks and outline, the bounds read the outline, and
// the geometry reads masks and radius. The build count rises even when the outline turns out
// empty.
int BuildFortress(Fort* fort) {
    if (!fort) return 0;
    ++g_buildCount;
    TraceFortOutline(fort);
    ComputeFortBounds(fort);
    BuildFortMeshGeometry(fort);
    if (fort->groundQuad) TheFortShadowCalls().rebuild(fort->groundQuad);
    return 1;
}

// Takes both light directions from the fortress's transform, so the stored normals need no
// turning. The transform must be current before the call. This replaces the colours
// BuildFortMeshGeometry gave, craters included.
void LightFortVertices(Fort* fort) {
    FortMeshData& m = fort->mesh;
    const Matrix4& t = fort->transform;
    const Vec3 l1{t[1], t[5], t[9]};
    const float k = -0.70710677f;
    const Vec3 l2{k * (t[0] + t[1]), k * (t[4] + t[5]), k * (t[8] + t[9])};
    for (int v = 0; v < m.vertexCount && v < int(m.normals.size()); ++v) {
        const MeshNormal& n = m.normals[size_t(v)];
        const float d1 = l1.x * n.x + l1.y * n.y + l1.z * n.z;
        const float d2 = l2.x * n.x + l2.y * n.y + l2.z * n.z;
        float i = d1 > 0.0f ? 0.7f * d1 : 0.0f;
        if (d2 > 0.0f) i += 0.7f * d2;
        // With d1 0.5 and d2 negative, i is 0.35 and the grey 64 + 89 = 153. Both lights together
        // can pass 255, and without the cap the value would spill into the next colour channel.
        const int g = std::min(255, 64 + int(255.0f * i));
        m.vertices[size_t(v)].colour = i != 0.0f ? uint32_t(g) * 0x010101u : 0x404040u;
    }
}

void RebuildFort(Fort* fort, int pending, int force) {
    TraceCall("RebuildFort", fort);
    if (!fort) return;
    if (pending) fort->rebuildPending = 1;
    // Goes out before the build and whether or not the fortress is drawn, but not on a call with
    // pending set.
    if (fort->authoritative && !pending && TheNetGame && fort->replicator) fort->replicator->SendFortUpdate();
    if ((fort->effectiveFlags & kFortDrawn) && (force || fort->rebuildPending)) BuildFortress(fort);
    fort->rebuildPending = 0;
}

void RebuildAllFortMeshes() {
    for (Fort* fort = TheFortList.first; fort; fort = fort->next) {
        fort->rebuildPending = 1;
        if (fort->effectiveFlags & kFortDrawn) BuildFortress(fort);
        fort->rebuildPending = 0;
    }
}

void ResetFortMeshRecords() {
    for (Fort* fort = TheFortList.first; fort; fort = fort->next) {
        std::vector<MeshVertex>& vertices = fort->mesh.vertices;
        // Uses size(), so the spare entries behind vertexCount are reset too.
        ResetExecRecords(vertices.data(), int32_t(vertices.size()), 0);
    }
}

void FreeFortMesh(Fort* fort) {
    if (!fort) return;
    // These pointers are only cleared, not freed. Assigning a fresh FortMeshData below is what
    // releases the arrays; it also zeroes the counts and sets textureSlot back to -1.
    for (void*& buffer : fort->meshBuffers) buffer = nullptr;
    fort->mesh = FortMeshData{};
}

uint32_t FortMeshBuildCount() { return g_buildCount; }

// Builds an upright matrix from position and heading, leaving out pitch and roll. It overwrites
// the same transform that UpdateRenderTransform fills, and viewMatrix is not updated to match.
void Fort::GetAimTransform() {
    const float pos[3] = {x, groundLevel ? 0.0f : TheFortTuning().FlightHeight(), z};
    const float angles[3] = {0.0f, heading, 0.0f};
    if (appearScale != 1.0f)
        BuildScaledMatrixXZY(pos, angles, appearScale, &transform);
    else
        BuildMatrixXZY(pos, angles, &transform);
    InvalidateUnitTransforms();
}

void Fort::InvalidateUnitTransforms() {
    // The units' cached transforms were made from the matrix before.
    ForEachFortUnit(this, [](FortUnit* unit) { unit->InvalidateTransform(); });
}

void Fort::UpdateRenderTransform() {
    const float pos[3] = {x, groundLevel ? 0.0f : TheFortTuning().FlightHeight(), z};
    const float angles[3] = {pitch, heading, roll};
    if (appearScale != 1.0f)
        BuildScaledMatrixXZY(pos, angles, appearScale, &transform);
    else
        BuildMatrixXZY(pos, angles, &transform);
    // Needs the transform just built and the current ViewMatrix; a later change to either leaves
    // viewMatrix out of date until the next call.
    MultiplyMatrix4x4(&transform, &ViewMatrix, &viewMatrix);
    InvalidateUnitTransforms();
}

}  // namespace velmora
