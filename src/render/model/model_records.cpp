/*
 * Tears down loaded models from the inside out: a model frees its slots, a slot its records, and a
 * record its parts, patch list and execute buffer. Null arguments are accepted throughout. A
 * part's handle, pointers and key count are reset as it is released, so a second release finds
 * nothing left to free.
 */
#include "render/model/model_records.h"

#include "host/d3d/d3d_device.h"
#include "render/datafile/data_strings.h"
#include "render/texture/counted_array.h"

namespace velmora {

void ReleaseModelPart(ModelPart* part) {
    if (!part) return;
    // The handle has to go back to the device that created it, so this comes before the device
    // pointer is cleared.
    if (part->matrixHandle && part->device) part->device->DeleteMatrix(part->matrixHandle);
    part->matrixHandle = 0;
    delete[] part->keys;
    part->keys = nullptr;
    part->keyCount = 0;
    part->device = nullptr;
    part->parentMatrix = nullptr;
}

void FreeTexturePatchList(TexturePatchNode* head) {
    while (head) {
        TexturePatchNode* next = head->next;
        delete head;
        head = next;
    }
}

void ReleaseBufferRecord(BufferRecord* record) {
    if (!record) return;
    if (record->parts) {
        for (uint32_t i = CountedArrayCount(record->parts); i > 0; --i) ReleaseModelPart(&record->parts[i - 1]);
        DeleteCountedArray(record->parts);
    }
    record->parts = nullptr;
    record->partCount = 0;
    FreeTexturePatchList(record->patches);
    record->patches = nullptr;
    record->handle.Release();
}

void DeleteBufferRecords(BufferRecord* records) {
    if (!records) return;
    for (uint32_t i = CountedArrayCount(records); i > 0; --i) ReleaseBufferRecord(&records[i - 1]);
    DeleteCountedArray(records);
}

void DeleteModel(Model* model, uint8_t flags) {
    if (!model) return;
    FreeString(model->name);
    model->name = nullptr;
    if (model->recordLists) {
        for (uint32_t slot = 0; slot < model->SlotCount(); ++slot) {
            DeleteBufferRecords(model->recordLists[slot]);
            model->recordLists[slot] = nullptr;
        }
    }
    // Without bit 0 of flags the struct stays and SlotCount still gives the old number, so test
    // recordLists, not the count, afterwards.
    delete[] model->recordLists;
    delete[] model->recordCounts;
    model->recordLists = nullptr;
    model->recordCounts = nullptr;
    if (flags & 1) delete model;
}

void DestroyModel(Model* model) { DeleteModel(model, 1); }

}  // namespace velmora
