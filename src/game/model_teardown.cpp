/*
 * Walks the list's cursor to delete each model found, then pops the nodes, which the walk itself
 * still needs.
 */
#include "game/model_teardown.h"

#include "render/model/model_list.h"
#include "render/model/model_records.h"

namespace velmora {

void DeleteListedModels(ModelList* list) {
    list->ResetCursor();
    while (list->cursorIndex != 0) {
        Model* model = nullptr;
        list->First(&model);
        if (model) DeleteModel(model, 1);
        list->Next();
    }
    while (ListPopFront(list)) {
    }
}

}  // namespace velmora
