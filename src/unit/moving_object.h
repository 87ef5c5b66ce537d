// Moving objects (projectiles, effects, debris) in their three global
// active lists with free lists, as the game loop and the session drive them.
//
// Least version: objects move between their lists; their per-tick routines
// do no work yet.
#pragma once

#include <cstdint>

#include "fort/hex_geometry.h"

namespace velmora {

struct Fort;
struct MovingObject;

// Group flags of the objects the fortress code spawns itself: an effect
// bound to a hex (released with the hex), and a loose one (debris, handed
// to the world when the fortress goes).
inline constexpr uint32_t kObjectGroupEffect = 0x1;
inline constexpr uint32_t kObjectGroupLoose = 0x100;

struct MovingObjectList {
    MovingObject* head = nullptr;
};

inline constexpr int kMovingObjectListCount = 3;
// The three active lists and their free lists.
extern MovingObjectList ActiveObjects[kMovingObjectListCount];
extern MovingObjectList FreeObjects[kMovingObjectListCount];
// Objects processed in the current tick's moving-object step.
extern int32_t ProcessedObjectCount;

// The network update timer of a replicated object.
struct NetUpdateTimer {
    uint32_t next = 0;
    uint32_t countdown = 0;
    int32_t periodRow = -1;
    void Restart(uint32_t time) { next = time; countdown = 0; }
    // Disables the timer until it is restarted.
    void Stop() { next = 0, countdown = 0, periodRow = -1, stopped = 1; }
    uint8_t stopped = 0;
};

struct MovingObject {
    // Constructs a pooled object at the head of the free list.
    MovingObject(MovingObjectList* activeList, MovingObjectList* freeList);
    MovingObject(const MovingObject&) = delete;
    MovingObject& operator=(const MovingObject&) = delete;

    void Update();
    void UpdateLifetime();
    void CollideWithForts();
    // Returns the object to its free list; the next object of its active
    // list to visit.
    MovingObject* Release(int flag);
    // Drops every reference to the fortress (a world object outliving it).
    void DetachFromFort(Fort* gone);

    MovingObject* next = nullptr;
    MovingObject* prev = nullptr;
    MovingObjectList* activeList = nullptr;
    MovingObjectList* freeList = nullptr;
    int32_t poolIndex = 0;
    uint8_t dead = 0;
    uint32_t networkId = 0;
    uint8_t hasNetworkRecord = 0;
    NetUpdateTimer timer;
    float position[3] = {0, 0, 0};
    uint8_t active = 0;           // on its active list
    uint32_t groupFlags = 0;      // the ProjType group flag word
    int32_t effectType = 0;
    Fort* fort = nullptr;         // the fortress whose frame it lives in
    HexPos cell{};                // its cell on that fortress
};

// Takes an object from the free list of list n to the head of its active
// list; null when none is free.
MovingObject* ActivateMovingObject(int n);
// The same for any free list (a fortress's own pool); null when empty.
MovingObject* ActivateFrom(MovingObjectList* freeList);




}  // namespace velmora
