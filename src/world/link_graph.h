// The link-point navigation graph: every object of the link-point layer is
// a point; two points are joined when each is among the other's eight
// nearest and no mountain or ledge blocks the straight line between them at
// flight height. From the direct links an all-pairs table of next hops and
// path lengths is computed once per world; computer-steered fortresses
// read it to find their way round mountains.
#pragma once

#include <cstdint>
#include <vector>

#include "world/height_grid.h"

namespace velmora {

struct WorldObject;

// Next hops are bytes, so a graph holds at most this many points.
inline constexpr uint32_t kMaxLinkPoints = 256;

struct LinkGraphTables {
    uint32_t pointCount = 0;
    std::vector<WorldObject*> points;  // point k: k-th link-point object in list order
    std::vector<uint8_t> nextHop;      // [d * n + s]: next point from s towards d (s when unreachable)
    std::vector<float> distance;       // [d * n + s]: path length (0 when unreachable)

    bool Empty() const { return nextHop.empty(); }
};

// The graph of the loaded world; empty when there is none.
extern LinkGraphTables LinkGraph;

// Rebuilds the tables from the link-point layer's objects.
void BuildLinkGraph();
// Frees the tables (world release, and before a link-point layer file is
// read).
void FreeLinkGraph();
// Whether a mountain or ledge with collision data blocks the segment a-b:
// each end is taken into the shape's model frame and tested against its
// model's height grid; the first shape that reports a hit blocks.
bool MountainBlocksSegment(const GridPoint& a, const GridPoint& b);

}  // namespace velmora
