#include "unit/moving_object.h"

#include "platform/debug/call_trace.h"

namespace velmora {

MovingObjectList ActiveObjects[kMovingObjectListCount];
MovingObjectList FreeObjects[kMovingObjectListCount];
int32_t ProcessedObjectCount = 0;

namespace {
void LinkFront(MovingObjectList* list, MovingObject* o) {
    o->prev = nullptr;
    o->next = list->head;
    if (list->head) list->head->prev = o;
    list->head = o;
}

void Unlink(MovingObjectList* list, MovingObject* o) {
    if (o->prev) o->prev->next = o->next;
    else if (list->head == o) list->head = o->next;
    if (o->next) o->next->prev = o->prev;
    o->next = o->prev = nullptr;
}
}  // namespace

MovingObject::MovingObject(MovingObjectList* active, MovingObjectList* free) : activeList(active), freeList(free) {
    LinkFront(freeList, this);
}

void MovingObject::Update() {
    ++ProcessedObjectCount;
    TraceCall("MovingObject::Update", this);
}

void MovingObject::UpdateLifetime() { TraceCall("MovingObject::UpdateLifetime", this); }

void MovingObject::CollideWithForts() { TraceCall("MovingObject::CollideWithForts", this); }

MovingObject* MovingObject::Release(int) {
    TraceCall("MovingObject::Release", this);
    MovingObject* after = next;
    if (!active) return after;
    Unlink(activeList, this);
    active = 0;
    dead = 0;
    LinkFront(freeList, this);
    return after;
}

void MovingObject::DetachFromFort(Fort* gone) {
    if (fort == gone) fort = nullptr;
}

MovingObject* ActivateMovingObject(int n) { return ActivateFrom(&FreeObjects[n]); }

MovingObject* ActivateFrom(MovingObjectList* free) {
    MovingObject* o = free ? free->head : nullptr;
    if (!o) return nullptr;
    Unlink(o->freeList, o);
    LinkFront(o->activeList, o);
    o->active = 1;
    return o;
}



}  // namespace velmora
