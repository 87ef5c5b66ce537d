// Placed world objects as the game and the script machine read them.
//
// First version: objects are registered by whoever places them (the world
// loader later, tests now) in one list; every filter kind passes every
// object and the walk follows registration order.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

struct WorldObject {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float heading = 0.0f;  // rotation about the vertical axis
    char label[33] = {};  // 32 characters, always terminated
    int32_t modelTypeIndex = -1;
    WorldObject* parent = nullptr;
    int32_t maskIndex = 0;  // 0..31
    // Structure state: flag 0x1 destroyed, 0x2 a script flag; the health,
    // team, a script word and the four structure values the structure code
    // reads (a second value of 0 takes no damage).
    uint32_t structureFlags = 0;
    float maxHealth = 0.0f;
    float health = 0.0f;
    int32_t team = 0;
    int32_t objectWord = 0;
    float structureValues[4] = {};
};

// The placed objects, in walk order.
std::vector<WorldObject*>& PlacedWorldObjects();

// The first object passing the filter kind, or null; the cursor keeps the
// walk's position for NextWorldObject.
WorldObject* FirstWorldObject(uint32_t filterKind, uint32_t* cursor);
// The object after `object` in the walk, or null at the end.
WorldObject* NextWorldObject(uint32_t filterKind, uint32_t* cursor, WorldObject* object);
// The first object whose parent is `object`, or null.
WorldObject* FindChildWorldObject(const WorldObject* object);

// The model-type names of the loaded world, by model-type index.
std::vector<const char*>& ModelTypeNames();
// The name of a model type, or null for an index outside the table.
const char* ModelTypeName(int32_t index);

}  // namespace velmora
