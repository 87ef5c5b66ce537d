/*
 * Turns the link-point objects into a routing table and answers whether a mountain stands in the
 * way of a straight line. BuildLinkGraph collects the points, links near ones in both directions,
 * then keeps joining known paths until no route gets shorter. The line test reads
 * MountainShapeList, so the shapes must be in place before the build. The graph holds plain
 * pointers to layer objects and does not own them, so it must be freed or rebuilt when those
 * objects go away.
 */
#include "world/link_graph.h"

#include <cmath>

#include "platform/debug/report_error.h"
#include "game/fort_tuning.h"
#include "game/unit_data.h"
#include "world/mountain_shape_list.h"
#include "world/world_model.h"

namespace velmora {

LinkGraphTables LinkGraph;
std::vector<MountainShape> MountainShapeList;

namespace {

constexpr int kNearestLinks = 8;
// A detour replaces a route only when it is shorter by more than this.
constexpr float kRelaxMargin = 1.0f;

// Row vector times a 4x3 matrix: elements 0 to 8 rotate and scale, 9 to 11 are the translation
// added last.
GridPoint ToModelFrame(const MountainShape& shape, const GridPoint& p) {
    const float* m = shape.inverse;
    return {p.x * m[0] + p.y * m[3] + p.z * m[6] + m[9], p.x * m[1] + p.y * m[4] + p.z * m[7] + m[10],
            p.x * m[2] + p.y * m[5] + p.z * m[8] + m[11]};
}

// Index -1 marks an unused slot; used slots fill from the front.
struct Candidate {
    int32_t index = -1;
    float distanceSquared = 0.0f;
};

}  // namespace

void FreeLinkGraph() { LinkGraph = LinkGraphTables{}; }

bool MountainBlocksSegment(const GridPoint& a, const GridPoint& b) {
    for (const MountainShape& shape : MountainShapeList) {
        if (!shape.grid) continue;
        GridPoint hit;
        if (shape.grid->IntersectSegment(ToModelFrame(shape, a), ToModelFrame(shape, b), &hit)) return true;
    }
    return false;
}

void BuildLinkGraph() {
    FreeLinkGraph();
    std::vector<WorldObject*> points;
    bool reported = false;
    for (WorldObject* o = WorldLayers[kLayerLinkPoints].objects; o; o = o->next) {
        // Tested before the push, so exactly 256 points pass without a message and the 257th ends
        // the walk.
        if (points.size() == kMaxLinkPoints) {
            // A next hop is one byte: the points beyond are left out of the
            // graph rather than aliased onto others.
            if (!reported) ReportError("Too many link points: only the first %u are used", kMaxLinkPoints);
            reported = true;
            break;
        }
        points.push_back(o);
    }
    const uint32_t n = uint32_t(points.size());
    if (n == 0) return;
    LinkGraph.pointCount = n;
    LinkGraph.points = std::move(points);
    LinkGraph.nextHop.assign(size_t(n) * n, 0);
    LinkGraph.distance.assign(size_t(n) * n, 0.0f);
    uint8_t* hop = LinkGraph.nextHop.data();
    float* dist = LinkGraph.distance.data();
    const std::vector<WorldObject*>& p = LinkGraph.points;
    // A single point leaves one-element tables that hold 0, so Empty() is false although there is
    // nothing to route.
    if (n == 1) return;

    const float h = TheFortTuning().GateHeight();
    for (uint32_t i = 0; i < n; ++i) {
        for (uint32_t j = 0; j < n; ++j) {
            // A next hop equal to the start means no route; the later passes test for this mark,
            // not for a distance of 0.
            hop[size_t(j) * n + i] = uint8_t(i);
            dist[size_t(j) * n + i] = 0.0f;
        }
        // The eight nearest, ascending; of equal distances the lower index
        // stays first.
        Candidate nearest[kNearestLinks];
        for (uint32_t j = 0; j < n; ++j) {
            if (j == i) continue;
            const float dx = p[j]->position[0] - p[i]->position[0];
            const float dz = p[j]->position[2] - p[i]->position[2];
            const float d2 = dx * dx + dz * dz;
            for (int k = 0; k < kNearestLinks; ++k) {
                if (nearest[k].index < 0 || nearest[k].distanceSquared > d2) {
                    // Shifts the farther candidates back one slot; the last of a full list drops
                    // out.
                    for (int m = kNearestLinks - 1; m > k; --m) nearest[m] = nearest[m - 1];
                    nearest[k] = {int32_t(j), d2};
                    break;
                }
            }
        }
        const GridPoint from{p[i]->position[0], h, p[i]->position[2]};
        for (const Candidate& c : nearest) {
            if (c.index < 0) break;
            const GridPoint to{p[size_t(c.index)]->position[0], h, p[size_t(c.index)]->position[2]};
            // A blocked neighbour is not replaced by the ninth nearest, so a point can end with
            // fewer than eight links.
            if (MountainBlocksSegment(from, to)) continue;
            hop[size_t(c.index) * n + i] = uint8_t(c.index);
            dist[size_t(c.index) * n + i] = std::sqrt(c.distanceSquared);
        }
    }

    // Only mutual links stay.
    for (uint32_t a = 0; a < n; ++a)
        for (uint32_t b = 0; b < n; ++b) {
            if (a == b) continue;
            // If 0 links to 2 but 2 does not link to 0, the entry from 0 to 2 goes back to the
            // no-route mark. The relaxation below writes both directions at once and relies on
            // this symmetry.
            if (hop[size_t(b) * n + a] == b && hop[size_t(a) * n + b] != a) {
                hop[size_t(b) * n + a] = uint8_t(a);
                dist[size_t(b) * n + a] = 0.0f;
            }
        }

    bool changed = true;
    while (changed) {
        changed = false;
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t k = 0; k < n; ++k) {
                if (hop[size_t(k) * n + i] == i) continue;
                for (uint32_t j = i + 1; j < n; ++j) {
                    if (hop[size_t(j) * n + k] == k) continue;
                    const float c = dist[size_t(k) * n + i] + dist[size_t(j) * n + k];
                    // With a known route of 10, a detour of 9.5 is ignored and one of 8.5 is
                    // taken.
                    if (hop[size_t(j) * n + i] == i || dist[size_t(j) * n + i] > c + kRelaxMargin) {
                        dist[size_t(j) * n + i] = c;
                        dist[size_t(i) * n + j] = c;
                        // The first step towards j is the first step towards k, and likewise from
                        // the other end.
                        hop[size_t(j) * n + i] = hop[size_t(k) * n + i];
                        hop[size_t(i) * n + j] = hop[size_t(k) * n + j];
                        changed = true;
                    }
                }
            }
    }
}

}  // namespace velmora
