/*
 * Keeps model pointers in a doubly linked list with one built-in cursor, which all walks share.
 * Append creates the nodes and Unlink deletes them; the models themselves are not freed here.
 * Unlink repairs the links, ends, count and a cursor on the removed node, while its callers lower
 * cursorIndex when the node lay before the cursor.
 */
#include "render/model/model_list.h"

#include <new>

namespace velmora {

ModelList GlobalModelList;

bool ModelList::Append(Model* model) {
    ModelListNode* node = new (std::nothrow) ModelListNode;
    if (!node) return false;
    node->model = model;
    node->previous = last;
    if (last) {
        last->next = node;
    } else {
        first = node;
    }
    last = node;
    ++count;
    return true;
}

void ModelList::ResetCursor() {
    cursor = first;
    cursorIndex = first ? 1 : 0;
}

// Does not rewind: a cursor already on a node stays there, so a walk from the head needs
// ResetCursor.
int32_t ModelList::First(Model** out) {
    if (!cursor) {
        ResetCursor();
    }
    if (cursor && out) *out = cursor->model;
    return cursorIndex;
}

int32_t ModelList::Next() {
    // After Next has returned 0, another call starts again at the first node, so a loop must stop
    // at 0.
    if (!cursor) {
        ResetCursor();
        return cursorIndex;
    }
    cursor = cursor->next;
    cursorIndex = cursor ? cursorIndex + 1 : 0;
    return cursorIndex;
}

void ModelList::Unlink(ModelListNode* node) {
    if (node->previous) {
        node->previous->next = node->next;
    } else {
        first = node->next;
    }
    if (node->next) {
        node->next->previous = node->previous;
    } else {
        last = node->previous;
    }
    if (cursor == node) {
        // The cursor keeps its index: the next node takes the removed one's place.
        cursor = node->next;
        if (!cursor) cursorIndex = 0;
    }
    --count;
    if (!first) {
        last = nullptr;
        cursor = nullptr;
        cursorIndex = 0;
    }
    node->next = nullptr;
    node->previous = nullptr;
    delete node;
}

// The cursor is already on the following node afterwards; calling Next as well would skip that
// one.
int32_t ModelList::RemoveAtCursor() {
    if (!cursor) return 0;
    Unlink(cursor);
    return 1;
}

int32_t ModelList::Remove(const Model* model) {
    for (ModelListNode* node = first; node; node = node->next) {
        if (node->model == model) {
            // A cursor behind the removed node moves one position forward.
            bool cursorAfter = false;
            // This search must come before Unlink, which deletes the node whose next pointer it
            // starts from.
            for (ModelListNode* n = node->next; n && cursor; n = n->next) {
                if (n == cursor) {
                    cursorAfter = true;
                    break;
                }
            }
            Unlink(node);
            // Removing node 1 with the cursor on node 3 leaves the cursor on the same node, now at
            // index 2.
            if (cursorAfter) --cursorIndex;
            return 1;
        }
    }
    return 0;
}

int32_t ModelList::PopFront() {
    if (!first) return 0;
    ModelListNode* node = first;
    // Any cursor not on the head must lie behind it, so no search is needed.
    const bool cursorAfter = cursor && cursor != node;
    Unlink(node);
    if (cursorAfter) --cursorIndex;
    return 1;
}

int32_t ListPopFront(ModelList* list) { return list ? list->PopFront() : 0; }

}  // namespace velmora
