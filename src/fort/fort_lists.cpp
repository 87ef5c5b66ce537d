/*
 * Keeps each fortress on an intrusive list where backLink holds the address of the pointer that
 * leads to it: the list's first or the previous fortress's next. Unlinking so needs neither the
 * list nor a special case for the head. Linking does not unlink, so take a fortress off its old
 * list first.
 */
#include "fort/fort_lists.h"

namespace velmora {

// The lists of the running game: one game at a time.
FortList TheFortList;
FortList TheFortFreeList;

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

void LinkFortAtTail(Fort* fort, FortList* list) {
    if (!fort || !list) return;
    // Ends on the address of the closing null pointer, which in an empty list is list->first
    // itself.
    Fort** link = &list->first;
    while (*link) link = &(*link)->next;
    *link = fort;
    fort->next = nullptr;
    fort->backLink = link;
}

int CountForts(const FortList& list) {
    int n = 0;
    for (const Fort* f = list.first; f; f = f->next) ++n;
    return n;
}

Fort* TakeFreeFort() {
    Fort* fort = TheFortFreeList.first;
    if (!fort) return nullptr;
    UnlinkFort(fort);
    LinkFortAtTail(fort, fort->activeList ? fort->activeList : &TheFortList);
    fort->pendingRemoval = 0;
    return fort;
}

}  // namespace velmora
