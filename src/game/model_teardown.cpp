#include "game/model_teardown.h"

#include "render/datafile/data_strings.h"
#include "render/model/model_list.h"
#include "render/model/model_records.h"

namespace velmora {

void DeleteModel(Model* model, uint8_t flags) {
    if (!model) return;
    FreeString(model->name);
    model->name = nullptr;
    if (model->recordLists) {
        for (uint32_t cell = 0; cell < model->SlotCount(); ++cell) {
            // An empty cell is skipped.
            if (!model->recordLists[cell]) continue;
            DeleteBufferRecords(model->recordLists[cell]);
            model->recordLists[cell] = nullptr;
        }
    }
    delete[] model->recordLists;
    delete[] model->recordCounts;
    model->recordLists = nullptr;
    model->recordCounts = nullptr;
    if (flags & 1) delete model;
}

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
