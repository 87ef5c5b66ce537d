// The pools a game session creates: 16 fortresses and the three moving-
// object pools (200, 100, 100), each registered in a growable array
// holder, and the routines that free them.
#pragma once

#include <cstdint>

#include "game/grow_array_holder.h"

namespace velmora {

inline constexpr int32_t kMovingObjectPoolSizes[3] = {200, 100, 100};

// The fortress registry and the moving-object registries (null outside a
// game).
extern GrowArrayHolder* FortRegistry;
extern GrowArrayHolder* MovingObjectRegistries[3];

// A holder over a new array of element pointers (grows by 16, not zeroed);
// null when it cannot be made.
GrowArrayHolder* CreateGrowArrayHolder(uint32_t capacity);
// Frees the holder's array and the holder and clears the pointer.
void DestroyGrowArrayHolder(GrowArrayHolder** holder);

// Creates the 16 fortresses in the free list, registered by pool index.
void CreateFortPool();
// Creates the three moving-object pools in their free lists.
void CreateMovingObjectPools();

// When the owner word is set: releases and frees every fortress.
void DeleteFortArray(GrowArrayHolder* holder);

}  // namespace velmora
