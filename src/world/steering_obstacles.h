// What blocks a computer fortress's straight line between two points: the
// mountains' height grids and, until collision shapes are built from the
// placed objects, boxes registered by whoever places obstacles (tests now).
#pragma once

#include <vector>

namespace velmora {

// An obstacle box of half sizes around a centre.
struct SteeringBox {
    float centre[3] = {0, 0, 0};
    float halfSize[3] = {0, 0, 0};
    // Whether the segment a-b (world positions) hits it.
    bool HitsSegment(const float a[3], const float b[3]) const;
};

// The registered boxes; empty when there is none.
extern std::vector<SteeringBox> SteeringBoxes;

// Whether a box or a mountain blocks the segment a-b.
bool AnyColliderHitsSegment(const float a[3], const float b[3]);

}  // namespace velmora
