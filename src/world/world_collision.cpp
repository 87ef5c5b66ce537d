/*
 * Keeps two lists that live for the whole process, and clips a ray segment against an axis-aligned
 * box.
 */
#include "world/world_collision.h"

#include <utility>

namespace velmora {

std::vector<RayCollider>& WorldCollisionList() {
    static std::vector<RayCollider> list;
    return list;
}

std::vector<WorldCellEntry>& WorldCellIndex() {
    static std::vector<WorldCellEntry> index;
    return index;
}

BoxShape::BoxShape(const float lo[3], const float hi[3]) {
    for (int i = 0; i < 3; ++i) lo_[i] = lo[i], hi_[i] = hi[i];
}

// Slab test over the segment's parameter 0..1.
int BoxShape::RayTest(const float from[3], const float to[3], float hit[3]) const {
    // t0 is the latest entry and t1 the earliest exit. Starting from 0 and 1 keeps the hit on the
    // segment, and a start inside the box is itself the hit.
    float t0 = 0.0f;
    float t1 = 1.0f;
    for (int i = 0; i < 3; ++i) {
        const float d = to[i] - from[i];
        // A parallel segment has no crossing to divide for.
        if (d == 0.0f) {
            if (from[i] < lo_[i] || from[i] > hi_[i]) return 0;
            continue;
        }
        float a = (lo_[i] - from[i]) / d;
        float b = (hi_[i] - from[i]) / d;
        if (a > b) std::swap(a, b);
        if (a > t0) t0 = a;
        if (b < t1) t1 = b;
        if (t0 > t1) return 0;
    }
    for (int i = 0; i < 3; ++i) hit[i] = from[i] + (to[i] - from[i]) * t0;
    return 1;
}

}  // namespace velmora
