#include "game/world_queries.h"

#include <algorithm>
#include <cmath>

#include "game/projection.h"
#include "platform/debug/position_key.h"
#include "world/world_collision.h"

namespace velmora {

int RayHitWorldShapes(const float from[3], const float to[3], float* outDistance) {
    bool hit = false;
    float best = 0.0f;
    for (const RayCollider& c : WorldCollisionList()) {
        if (!c.shape) continue;
        float a[3], b[3], local[3], world[3];
        TransformPoint(c.inverse, from, a);
        TransformPoint(c.inverse, to, b);
        if (!c.shape->RayTest(a, b, local)) continue;
        TransformPoint(c.placement, local, world);
        const float dx = world[0] - from[0], dy = world[1] - from[1], dz = world[2] - from[2];
        const float d2 = dx * dx + dy * dy + dz * dz;
        if (!hit || d2 < best) best = d2;
        hit = true;
    }
    if (!hit) return 0;
    *outDistance = std::sqrt(best);
    return 1;
}

float GroundHeightAt(const float point[3]) {
    const uint32_t key = PackPositionKey(point[0], point[2]);
    const auto& index = WorldCellIndex();
    auto it = std::lower_bound(index.begin(), index.end(), key,
                               [](const WorldCellEntry& e, uint32_t k) { return e.key < k; });
    if (it == index.end() || it->key != key) return 0.0f;
    float top = 0.0f;
    for (const WorldSurfaceObject* o : it->objects)
        if (o && o->modelKind != 2) top = std::max(top, o->SurfaceHeightAt(point[0], point[2]));
    return top;
}

}  // namespace velmora
