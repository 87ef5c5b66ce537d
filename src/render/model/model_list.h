// The list of every model created: each Model the reader builds is appended
// here, so that models can be found and freed at the end of the program
// whatever tables point to them.
#pragma once

#include <cstdint>

namespace velmora {

struct Model;

struct ModelListNode {
    Model* model = nullptr;
    ModelListNode* next = nullptr;
    ModelListNode* previous = nullptr;
};

class ModelList {
public:
    ModelListNode* first = nullptr;
    ModelListNode* last = nullptr;
    ModelListNode* cursor = nullptr;
    uint32_t count = 0;
    // 1-based position of the cursor; 0 when it is on no node.
    int32_t cursorIndex = 0;

    // Appends a node for the model at the tail; false when no node could be
    // allocated.
    bool Append(Model* model);
    // Without a cursor, puts it on the first node (index 1, 0 when empty).
    // With a cursor, writes its model to out. Returns the cursor index.
    int32_t First(Model** out);
    // Moves to the next node (index + 1; 0 past the last); without a cursor
    // starts as First does. Returns the cursor index.
    int32_t Next();
    // The cursor on the first node (index 1, 0 when empty).
    void ResetCursor();
    // Unlinks and frees the node under the cursor (not its model); the
    // cursor moves to the next node. Returns 1, or 0 without a cursor.
    int32_t RemoveAtCursor();
    // Unlinks and frees the first node holding the model. 1 when found.
    int32_t Remove(const Model* model);
    // Removes the first node (not its model). Returns 1, 0 when empty.
    int32_t PopFront();

private:
    void Unlink(ModelListNode* node);
};

// The program's one model list. Global: the model reader appends, the game
// teardown and the exit code empty it.
extern ModelList GlobalModelList;

// ModelList::PopFront on a list.
int32_t ListPopFront(ModelList* list);

}  // namespace velmora
