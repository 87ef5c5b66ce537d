/*
 * Allocates one plain record per world object, holding its kind, a height and, on request, a link
 * back to the object. Each factory goes through Make, so a failed allocation reaches the caller as
 * null.
 */
#include "world/world_colliders.h"

#include <new>

namespace velmora {

namespace {
StandInCollider* Make(ColliderKind kind, WorldObject* object, float height, bool keepLink) {
    StandInCollider* c = new (std::nothrow) StandInCollider;
    if (!c) return nullptr;
    c->kind = kind;
    c->height = height;
    // Of the four factories, only CreateMountainShape can pass keepLink as true.
    c->linkedObject = keepLink ? object : nullptr;
    return c;
}
}  // namespace

WorldCollider* CreateStructureShape(WorldObject* object) { return Make(ColliderKind::kStructure, object, 0.0f, false); }
WorldCollider* CreateMountainShape(WorldObject* object, float height, bool keepLink) {
    return Make(ColliderKind::kMountain, object, height, keepLink);
}
WorldCollider* CreateLedgeShape(WorldObject* object, float height) {
    return Make(ColliderKind::kLedge, object, height, false);
}
WorldCollider* CreateJumpGate(WorldObject* object) { return Make(ColliderKind::kJumpGate, object, 0.0f, false); }

}  // namespace velmora
