/*
 * Tests a straight segment against the registered boxes first, and asks the mountain check only
 * when none of them is hit.
 */
#include "world/steering_obstacles.h"

#include <cmath>
#include <utility>

#include "world/height_grid.h"
#include "world/link_graph.h"

namespace velmora {

std::vector<SteeringBox> SteeringBoxes;

bool SteeringBox::HitsSegment(const float a[3], const float b[3]) const {
    // The slab test in the box's frame.
    float t0 = 0.0f, t1 = 1.0f;
    for (int k = 0; k < 3; ++k) {
        const float start = a[k] - centre[k];
        const float delta = b[k] - a[k];
        // A segment almost parallel to these two faces would divide by nearly zero, so its start
        // alone decides for this axis.
        if (std::fabs(delta) < 1e-12f) {
            if (std::fabs(start) > halfSize[k]) return false;
            continue;
        }
        float near = (-halfSize[k] - start) / delta;
        float far = (halfSize[k] - start) / delta;
        if (near > far) std::swap(near, far);
        if (near > t0) t0 = near;
        if (far < t1) t1 = far;
        // Equal values go on, so a segment that only touches a face still counts as a hit.
        if (t0 > t1) return false;
    }
    return true;
}

bool AnyColliderHitsSegment(const float a[3], const float b[3]) {
    for (const SteeringBox& box : SteeringBoxes)
        if (box.HitsSegment(a, b)) return true;
    return MountainBlocksSegment(GridPoint{a[0], a[1], a[2]}, GridPoint{b[0], b[1], b[2]});
}

}  // namespace velmora
