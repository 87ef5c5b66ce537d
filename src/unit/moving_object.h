// A moving object (projectile, resource object, effect or debris) as the
// fortress code sees it. Least version until the moving-object pools are
// built: an object sits on its free list or its active list, carries a
// group flag word and a cell of its fortress, and is released back.
#pragma once

#include <cstdint>

#include "fort/hex_geometry.h"

namespace velmora {

class Fort;

// Group flags of the objects the fortress code spawns itself.
inline constexpr uint32_t kObjectGroupEffect = 0x1;

class MovingObject {
public:
    // Constructs the object onto the front of the free list.
    MovingObject(MovingObject** activeList, MovingObject** freeList);

    // Takes the first object of a free list onto the front of its active
    // list; null when the free list is empty.
    static MovingObject* Take(MovingObject** freeList);
    // Removes the object from its active list and pushes it at the front of
    // its free list. Returns the object that followed it on the active list.
    MovingObject* Release();
    // Drops every reference to the fortress (a world object outliving it).
    void DetachFromFort(Fort* fort);

    MovingObject* next = nullptr;
    MovingObject** activeList = nullptr;
    MovingObject** freeList = nullptr;
    int32_t index = 0;
    uint32_t active = 0;
    uint32_t groupFlags = 0;
    int32_t effectType = 0;
    Fort* fort = nullptr;
    HexPos cell{};
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

}  // namespace velmora
