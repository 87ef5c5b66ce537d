/*
 * Makes, links and frees the fixed set of fortresses. A fortress's backLink holds the address of
 * the pointer that leads to it, either a list's first or the previous fortress's next, so
 * unlinking needs no list. LinkFortAtHead does not unlink, so a fortress still on a list must go
 * through UnlinkFort first.
 */
#include "fort/fort_pool.h"

#include <new>

namespace velmora {

// The lists and the pool of the running game: one game at a time.
FortList TheFortList;
FortList TheFortFreeList;
Fort* FortPool[kFortPoolSize] = {};

void UnlinkFort(Fort* fort) {
    if (!fort || !fort->backLink) return;
    *fort->backLink = fort->next;
    if (fort->next) fort->next->backLink = fort->backLink;
    fort->next = nullptr;
    fort->backLink = nullptr;
}

void LinkFortAtHead(Fort* fort, FortList* list) {
    if (!fort || !list) return;
    fort->next = list->first;
    if (fort->next) fort->next->backLink = &fort->next;
    list->first = fort;
    fort->backLink = &list->first;
}

int CreateFortPool() {
    for (int i = 0; i < kFortPoolSize; ++i) {
        Fort* fort = new (std::nothrow) Fort(&TheFortList, &TheFortFreeList);
        if (!fort) {
            DestroyFortPool();
            return 0;
        }
        fort->index = i;
        FortPool[i] = fort;
    }
    return 1;
}

void DestroyFortPool() {
    for (Fort* fort = TheFortList.first; fort;) fort = fort->ResetFort();
    for (Fort*& fort : FortPool) {
        // Slots are still null where CreateFortPool ran out of memory before filling them.
        if (!fort) continue;
        fort->Release();
        UnlinkFort(fort);
        delete fort;
        fort = nullptr;
    }
    TheFortList.first = nullptr;
    TheFortFreeList.first = nullptr;
}

}  // namespace velmora
