// Terrain avoidance: the quad a fortress sweeps before it could stop is
// tested against the outlines of the tall mountains and tall ore objects;
// the outline edges it crosses, where they face the fortress, block the
// headings towards them.
#include <algorithm>
#include <cmath>

#include "fort/fort.h"
#include "fort/fort_avoidance.h"
#include "fort/fort_collision.h"
#include "fort/fort_outline.h"
#include "game/fort_tuning.h"
#include "game/unit_data.h"
#include "platform/trig/fast_trig.h"
#include "platform/trig/vector_math.h"
#include "world/collision_shape.h"
#include "world/sector_maps.h"

namespace velmora {

namespace {

// The longest sweep: a braking constant of (nearly) 0 would otherwise ask
// for an endless one.
constexpr float kMaxSweepTicks = 1000.0f;
// Keeps the widening of an edge's arc above 0 for a fortress of radius 0.
constexpr float kWideningFloor = 0.001f;

// Whether the edge lies in the range from first forwards to last.
bool InRange(int32_t edge, int32_t first, int32_t last, int32_t n) {
    return (edge - first + n) % n <= (last - first + n) % n;
}

// Ticks the fortress needs to stop, with the terrain braking constant.
float SweepTicks(const Fort& fort, float scale) {
    const float a1 = fort.thrustAcceleration;
    if (a1 == 0.0f) return 0.0f;
    const float ticks = std::fabs(fort.speed) / (TheFortTuning().TerrainBraking() * a1 / scale);
    if (!(ticks >= 0.0f)) return 0.0f;  // a negative constant, or 0 / 0
    return std::min(std::trunc(ticks), kMaxSweepTicks);
}

// Keeps the outline edges that may meet the box; their list in `kept`.
void KeepEdgesInBox(const ShapePart& part, const float box[4], std::vector<int32_t>* kept) {
    kept->clear();
    const int32_t n = part.count;
    const int first = OutlineRegionCode(part.points[0].x, part.points[0].z, box);
    int previous = first;
    for (int32_t i = 0; i < n; ++i) {
        const GridPoint& next = part.points[size_t((i + 1) % n)];
        const int code = i + 1 < n ? OutlineRegionCode(next.x, next.z, box) : first;
        if (KeepEdge(previous, code)) kept->push_back(i);
        previous = code;
    }
}

// Blocks the headings towards one outline edge that faces the fortress.
void BlockFacingEdge(const Fort& fort, const ShapePart& part, int32_t edge, float margin, FreeArcTable* table) {
    const GridPoint& p = part.points[size_t(edge)];
    const GridPoint& q = part.points[size_t((edge + 1) % part.count)];
    // The outlines run anticlockwise in x-z: the outer side is the right.
    if (!(LineSide(p.x, p.z, q.x, q.z, fort.x, fort.z) < 0.0f)) return;
    const float px = p.x - fort.x, pz = p.z - fort.z, qx = q.x - fort.x, qz = q.z - fort.z;
    const float bp = FastAtan2(px, pz), bq = FastAtan2(qx, qz);
    const float dp = std::sqrt(px * px + pz * pz), dq = std::sqrt(qx * qx + qz * qz);
    const float d = AngleDifference(bp, bq);
    const float start = d >= 0.0f ? bp : bq;
    const float widenStart = FastAtan2(margin, d >= 0.0f ? dp : dq);
    const float widenEnd = FastAtan2(margin, d >= 0.0f ? dq : dp);
    BlockArcWrapped(start - widenStart, std::fabs(d) + widenStart + widenEnd, table);
}

}  // namespace

void NoteContactEdge(Fort* fort, ShapePart* outline, int32_t edge) {
    FortAvoidance& av = fort->avoidance;
    const int32_t n = outline->count;
    if (n <= 0 || edge < 0 || edge >= n) return;
    for (int32_t i = 0; i < av.contactCount; ++i) {
        TerrainContact& c = av.contacts[i];
        if (c.outline != outline) continue;
        if (InRange(edge, c.firstEdge, c.lastEdge, n)) return;
        // Moved: the end the edge lies nearer to.
        const int32_t pastLast = (edge - c.lastEdge + n) % n;
        const int32_t beforeFirst = (c.firstEdge - edge + n) % n;
        if (pastLast <= beforeFirst)
            c.lastEdge = edge;
        else
            c.firstEdge = edge;
        return;
    }
    if (av.contactCount < kMaxTerrainContacts) av.contacts[av.contactCount++] = TerrainContact{outline, edge, edge};
}

int ClipFortSweepAgainstOutline(ShapePart* outline, Fort* fort, const std::vector<int32_t>& keptEdges,
                                const SweepQuad& quad) {
    FortAvoidance& av = fort->avoidance;
    const int32_t n = outline->count;
    float points[kMaxSweepCrossings][2];
    int32_t count = 0;
    for (int32_t e : keptEdges) {
        const GridPoint& p = outline->points[size_t(e)];
        const GridPoint& q = outline->points[size_t((e + 1) % n)];
        for (int32_t k = 0; k < av.quadEdgeCount; ++k) {
            const int32_t side = av.quadEdges[k];
            const float* a = quad.corners[side];
            const float* b = quad.corners[(side + 1) % 4];
            float t;
            if (!SegmentsCross(p.x, p.z, q.x, q.z, a[0], a[1], b[0], b[1], &t)) continue;
            NoteContactEdge(fort, outline, e);
            if (count < kMaxSweepCrossings) {
                points[count][0] = p.x + (q.x - p.x) * t;
                points[count][1] = p.z + (q.z - p.z) * t;
                ++count;
            }
        }
    }
    if (count == 0) return 0;
    // The two crossings farthest apart (one crossing: that point twice).
    int32_t i1 = 0, i2 = 0;
    float best = 0.0f;
    for (int32_t i = 0; i < count; ++i)
        for (int32_t j = i + 1; j < count; ++j) {
            const float dx = points[j][0] - points[i][0], dz = points[j][1] - points[i][1];
            if (dx * dx + dz * dz > best) best = dx * dx + dz * dz, i1 = i, i2 = j;
        }
    for (int c = 0; c < 2; ++c) {
        av.contactSegment[0][c] = outline->sweepContact[0][c] = points[i1][c];
        av.contactSegment[1][c] = outline->sweepContact[1][c] = points[i2][c];
    }
    return 1;
}

int AvoidTerrain(Fort* fort, FreeArcTable* table) {
    FortAvoidance& av = fort->avoidance;
    av.contactCount = 0;
    const float scale = AvoidanceScale(*fort, kAvoidTerrain);
    // A scale of 0 or less would divide by zero: the terrain is not avoided.
    if (!(scale > 0.0f)) return 0;
    const FortTuning& ft = TheFortTuning();
    // 1.
    av.sweep = BuildSweepQuad(*fort, SweepTicks(*fort, scale), ft.SweepWidth());
    const SweepQuad& quad = av.sweep;
    // 2.
    int result = 0;
    for (const std::vector<CollisionShape*>* list : {&TallMountainList, &TallOreList}) {
        for (CollisionShape* shape : *list) {
            if (!shape) continue;
            for (ShapePart& part : shape->parts) {
                if (part.count < 2 || part.points.size() < size_t(part.count)) continue;
                const float dx = quad.centre[0] - part.centre[0], dz = quad.centre[1] - part.centre[1];
                if (dx * dx + dz * dz >= part.radiusSq) continue;
                if (part.box[0] > quad.box[2] || quad.box[0] > part.box[2] || part.box[1] > quad.box[3] ||
                    quad.box[1] > part.box[3])
                    continue;
                const float overlap[4] = {std::max(part.box[0], quad.box[0]), std::max(part.box[1], quad.box[1]),
                                          std::min(part.box[2], quad.box[2]), std::min(part.box[3], quad.box[3])};
                KeepEdgesInBox(part, overlap, &av.keptEdges);
                if (av.keptEdges.empty()) continue;
                av.quadEdgeCount = FindQuadEdgesInBox(quad.corners, overlap, av.quadEdges);
                if (av.quadEdgeCount == 0) continue;
                if (ClipFortSweepAgainstOutline(&part, fort, av.keptEdges, quad)) result = 1;
            }
        }
    }
    if (!result) return 0;
    // 3.
    const float margin = fort->boundingRadius * scale * ft.TerrainEdgeWidening() + kWideningFloor;
    for (int32_t i = 0; i < av.contactCount; ++i) {
        const TerrainContact& c = av.contacts[i];
        const int32_t n = c.outline->count;
        for (int32_t e = c.firstEdge, steps = 0; steps < n; e = (e + 1) % n, ++steps) {
            BlockFacingEdge(*fort, *c.outline, e, margin, table);
            if (e == c.lastEdge) break;
        }
    }
    return 1;
}

}  // namespace velmora
