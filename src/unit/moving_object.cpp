#include "unit/moving_object.h"

namespace velmora {

MovingObject::MovingObject(MovingObject** active, MovingObject** free) : activeList(active), freeList(free) {
    next = *freeList;
    *freeList = this;
}

MovingObject* MovingObject::Take(MovingObject** freeList) {
    MovingObject* object = freeList ? *freeList : nullptr;
    if (!object) return nullptr;
    *freeList = object->next;
    object->next = *object->activeList;
    *object->activeList = object;
    object->active = 1;
    return object;
}

MovingObject* MovingObject::Release() {
    MovingObject* following = next;
    if (!active) return following;
    for (MovingObject** link = activeList; *link; link = &(*link)->next) {
        if (*link == this) {
            *link = next;
            break;
        }
    }
    active = 0;
    next = *freeList;
    *freeList = this;
    return following;
}

void MovingObject::DetachFromFort(Fort* gone) {
    if (fort == gone) fort = nullptr;
}

}  // namespace velmora
