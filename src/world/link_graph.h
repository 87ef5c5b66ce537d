// The link-point navigation graph and the world's colliders as the
// fortress AI reads them.
//
// Least version until the link graph and the world's collision shapes are
// built: tests and the world loader fill the tables directly, and each
// collider is a box whose local frame is the world frame shifted to its
// centre.
#pragma once

#include <cstdint>
#include <vector>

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

// A world collider: a box of half sizes around a centre.
struct WorldCollider {
    float centre[3] = {0, 0, 0};
    float halfSize[3] = {0, 0, 0};
    // Whether the segment a-b (world positions) hits it.
    bool HitsSegment(const float a[3], const float b[3]) const;
};

// The colliders of the loaded world; empty when there is none.
extern std::vector<WorldCollider> WorldColliders;

// Whether any collider blocks the segment a-b.
bool AnyColliderHitsSegment(const float a[3], const float b[3]);

}  // namespace velmora
