/*
 * Moves fortress records between singly linked lists of free fortresses and of those in play, and
 * sets up or clears part of each record on the way. Construction puts a record on its free list,
 * TakeFreeFort or InitFortFromSpec moves it to the tail of the list in play, and ResetFort puts it
 * back at the front of its free list. A record has a single next link, so it must be unlinked from
 * one list before it is pushed onto another.
 */
#include "fort/fort.h"

#include <cstring>

#include "game/grow_array_holder.h"
#include "platform/debug/call_trace.h"
#include "script/script_vm.h"
#include "unit/moving_object.h"

namespace velmora {

FortList TheFortList;
FortList TheFortFreeList;

namespace {
void PushFront(FortList* list, Fort* fort) {
    fort->next = list->first;
    list->first = fort;
    if (!list->last) list->last = fort;
    list->count += 1;
}

void PushBack(FortList* list, Fort* fort) {
    fort->next = nullptr;
    if (list->last) list->last->next = fort;
    else list->first = fort;
    list->last = fort;
    list->count += 1;
}

// Unlinks the fortress; returns the one that followed it.
Fort* Unlink(FortList* list, Fort* fort) {
    Fort* prev = nullptr;
    for (Fort* f = list->first; f; prev = f, f = f->next) {
        if (f != fort) continue;
        Fort* after = f->next;
        if (prev) prev->next = after;
        else list->first = after;
        // Removing the only entry leaves prev null, so first and last both become null.
        if (list->last == f) list->last = prev;
        list->count -= 1;
        f->next = nullptr;
        return after;
    }
    // Null here means the fortress was not on the list, which callers cannot tell from its having
    // been last.
    return nullptr;
}
}  // namespace

Fort::Fort(FortList* list, FortList* free) : fortList(list), freeList(free) { PushFront(freeList, this); }

void Fort::Release() { TraceCall("Fort::Release", this); }

Fort* TakeFreeFort() {
    Fort* fort = TheFortFreeList.first;
    if (!fort) return nullptr;
    Unlink(&TheFortFreeList, fort);
    PushBack(fort->fortList ? fort->fortList : &TheFortList, fort);
    return fort;
}

Fort* ResetFort(Fort* fort) {
    TraceCall("ResetFort", fort);
    FortList* list = fort->fortList ? fort->fortList : &TheFortList;
    // The successor is taken now because PushFront below overwrites next; a caller walking the
    // list continues from it.
    Fort* after = Unlink(list, fort);
    fort->removalMark = 0;
    fort->meshRebuildPending = 0;
    // The machines forget the fortress; its own AI machine goes with it.
    if (MissionMachine) MissionMachine->ForgetFort(fort);
    delete fort->aiMachine;
    fort->aiMachine = nullptr;
    if (fort->freeList) PushFront(fort->freeList, fort);
    return after;
}

int InitFortFromSpec(Fort* fort, const FortSpec& spec, float, uint32_t) {
    if (!fort) return 0;
    FortList* free = fort->freeList ? fort->freeList : &TheFortFreeList;
    // A fortress already in play is not found here and keeps its place. The loop must end after
    // the move, as f->next no longer leads along the free list.
    for (Fort* f = free->first; f; f = f->next) {
        if (f != fort) continue;
        Unlink(free, fort);
        PushBack(fort->fortList ? fort->fortList : &TheFortList, fort);
        break;
    }
    fort->x = spec.x;
    fort->z = spec.z;
    fort->heading = spec.heading;
    fort->requestedFlags = fort->effectiveFlags = spec.flags;
    fort->simulatedHere = 1;
    fort->ai = FortAiSteering{};
    if (spec.designName) {
        // strncpy writes no terminator when the name fills the limit, so the last byte is set by
        // hand.
        std::strncpy(fort->name, spec.designName, sizeof fort->name - 1);
        fort->name[sizeof fort->name - 1] = 0;
    }
    // Initialising again replaces the earlier machine; on a first use the pointer is null and
    // delete does nothing.
    delete fort->aiMachine;
    fort->aiMachine = new ScriptVM(fort);
    return 1;
}

int SaveFortFile(Fort* fort, const char*) {
    TraceCall("SaveFortFile", fort);
    return 0;
}

void UpdateFort(Fort* fort) { TraceCall("UpdateFort", fort); }

void RebuildFort(Fort* fort, int, int) {
    TraceCall("RebuildFort", fort);
    fort->meshRebuildPending = 0;
}

void CheckFortressCollisions() { TraceCall("CheckFortressCollisions"); }

void FreeMovingObjectPool(GrowArrayHolder* holder) {
    if (!holder || !holder->owner) return;
    for (int32_t i = 0; i < holder->Count(); ++i) delete holder->At<MovingObject>(i);
}

bool PartialHexContains(const Fort&, int, int, const float*) { return false; }

}  // namespace velmora
