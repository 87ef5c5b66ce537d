// The pool of 16 fortresses and the two fortress lists.
#pragma once

#include "fort/fort.h"

namespace velmora {

// Every fortress of the pool by index; null outside a game.
extern Fort* FortPool[kFortPoolSize];

// Makes the 16 fortresses of a game onto the free list. 1 on success; 0
// when memory runs out (what was made is freed again).
int CreateFortPool();
// Resets every fortress in play, then releases and deletes the pool.
void DestroyFortPool();

// Unlinks a fortress from the list it is on.
void UnlinkFort(Fort* fort);
// Links a fortress at the head of a list.
void LinkFortAtHead(Fort* fort, FortList* list);

}  // namespace velmora
