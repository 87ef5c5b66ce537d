// The colliders activation makes: structure, mountain and ledge collision
// shapes and jump gates, built from the world's model banks.
//
// Least version until collision shapes and gates are built: each is a
// record of its kind and of the object it belongs to.
#pragma once

#include "world/world_model.h"

namespace velmora {

enum class ColliderKind { kStructure, kMountain, kLedge, kJumpGate };

struct StandInCollider : WorldCollider {
    ColliderKind kind = ColliderKind::kStructure;
    WorldObject* linkedObject = nullptr;   // ore keeps a link to its object
    float height = 0.0f;
};

WorldCollider* CreateStructureShape(WorldObject* object);
// keepLink: the shape keeps a pointer to the object (ore).
WorldCollider* CreateMountainShape(WorldObject* object, float height, bool keepLink);
WorldCollider* CreateLedgeShape(WorldObject* object, float height);
WorldCollider* CreateJumpGate(WorldObject* object);

}  // namespace velmora
