// The two fortress lists and moving a fortress between them. (The pool of
// 16 is made and freed by the game session.)
#pragma once

#include "fort/fort.h"

namespace velmora {

// Unlinks a fortress from the list it is on.
void UnlinkFort(Fort* fort);
// Links a fortress at the head of a list.
void LinkFortAtHead(Fort* fort, FortList* list);
// Links a fortress at the tail of a list.
void LinkFortAtTail(Fort* fort, FortList* list);

}  // namespace velmora
