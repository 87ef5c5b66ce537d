/*
 * Thins and orients closed outlines in the x-z plane; y takes no part. Both operations work in
 * place on a vector whose last point joins its first. The builders thin before they orient, so the
 * direction is sampled from the points that remain.
 */
#include "world/outline.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {
constexpr float kSimplifyDistance = 2.0f;
}  // namespace

void FreeOutlineList(OutlineList& list) { list.outlines.clear(); }

int32_t SimplifyOutline(std::vector<GridPoint>& points) {
    int32_t count = int32_t(points.size());
    if (count < 2) return count;
    for (int32_t i = 0; i < count - 1; ++i) {
        // After b is erased the same i is tried with the next point as b, so a nearly straight run
        // collapses. Example: a (0, 0), b (5, 1), c (10, 0) gives d = 10 / 10 = 1, and b goes.
        while (count >= 2) {
            const GridPoint& a = points[size_t(i)];
            const GridPoint& b = points[size_t((i + 1) % count)];
            const GridPoint& c = points[size_t((i + 2) % count)];
            const float length = std::sqrt((c.x - a.x) * (c.x - a.x) + (c.z - a.z) * (c.z - a.z));
            // Where a and c meet, b's distance from their line is not
            // defined: b stays.
            if (length == 0.0f) break;
            const float d = std::fabs((b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z)) / length;
            if (!(d < kSimplifyDistance)) break;
            points.erase(points.begin() + (i + 1) % count);
            --count;
            if (i >= count - 1) break;
        }
    }
    return count;
}

void OrientOutline(std::vector<GridPoint>& points) {
    const size_t n = points.size();
    if (n < 3) return;
    const GridPoint& p0 = points[0];
    const GridPoint& p1 = points[n / 3];
    const GridPoint& p2 = points[2 * n / 3];
    const float ux = p2.x - p1.x, uz = p2.z - p1.z;
    const float vx = p0.x - p1.x, vz = p0.z - p1.z;
    // Points (0, 0), (1, 1), (1, 0) in x-z give 1 and are reversed; the opposite order gives -1
    // and stays.
    const float normalY = uz * vx - ux * vz;
    if (normalY > 0.0f) std::reverse(points.begin(), points.end());
}

}  // namespace velmora
