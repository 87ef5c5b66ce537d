/*
 * Answers two geometric questions by asking the collision shapes of world objects. The segment
 * test walks the placed objects and keeps the nearest hit, while the ground test asks only the
 * objects indexed in the point's cell, reached through the view footprint link. Objects whose
 * collider is not a collision shape are passed over in both.
 */
#include "game/world_queries.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/debug/position_key.h"
#include "game/view_footprint_link.h"
#include "world/collision_shape.h"
#include "world/world_model.h"

namespace velmora {

namespace {

// The filter kind of the placed objects the game's world walks visit.
constexpr int kPlacedObjects = 5;

}  // namespace

int RayHitWorldShapes(const float from[3], const float to[3], float* outDistance) {
    bool hit = false;
    float best = 0.0f;
    int cursor = 0;
    for (WorldObject* o = FirstWorldObject(kPlacedObjects, &cursor); o;
         o = NextWorldObject(kPlacedObjects, &cursor, o)) {
        const auto* shape = dynamic_cast<const CollisionShape*>(o->collider);
        if (!shape) continue;
        // A placed object's shape answers in its model's frame; any other
        // in the world's.
        const auto* placed = dynamic_cast<const ObjectCollisionShape*>(shape);
        // The identity lets shapes already in world space take the same path as placed ones.
        const Matrix4& placement = placed ? placed->matrix : kIdentityMatrix4;
        const Matrix4& inverse = placed ? placed->inverse : kIdentityMatrix4;
        float a[3], b[3], local[3], world[3];
        TransformByMatrix(inverse, from, a);
        TransformByMatrix(inverse, to, b);
        if (!shape->SegmentHit(a, b, local)) continue;
        TransformByMatrix(placement, local, world);
        // Measured from the hit in world space, because distances in a model's own frame could not
        // be compared between objects with different placements.
        const float dx = world[0] - from[0], dy = world[1] - from[1], dz = world[2] - from[2];
        const float d2 = dx * dx + dy * dy + dz * dz;
        // best starts at 0, so the first hit must be taken without comparing. Squared distances 25
        // and then 9 leave 9, and the result is 3.
        if (!hit || d2 < best) best = d2;
        hit = true;
    }
    // A miss leaves outDistance unwritten, so callers must test the result first.
    if (!hit) return 0;
    *outDistance = std::sqrt(best);
    return 1;
}

// The point's own height, point[1], is not used: a surface above the point counts as much as one
// below it.
float GroundHeightAt(const float point[3]) {
    const CellEntry* entry = TheViewFootprintLink().findCellEntry(int32_t(PackPositionKey(point[0], point[2])));
    if (!entry) return 0.0f;
    float top = 0.0f;
    for (int32_t i = 0; i < entry->count; ++i) {
        const WorldObject* o = entry->objects ? entry->objects[i] : nullptr;
        if (!o || WorldObjectCategory(*o) == kCategoryLedge) continue;
        if (const auto* shape = dynamic_cast<const CollisionShape*>(o->collider))
            top = std::max(top, shape->HeightAt(point[0], point[2]));
    }
    return top;
}

}  // namespace velmora
