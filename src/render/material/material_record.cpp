/*
 * Searches and tears down the linked list of named materials.
 */
#include "render/material/material_record.h"

#include <cstring>

#include "host/d3d/host_material.h"
#include "render/datafile/data_strings.h"
#include "render/material/ground_materials.h"

namespace velmora {

MaterialRecord* MaterialList = nullptr;

MaterialRecord* FindMaterialByName(const char* name, MaterialRecord* head) {
    if (!name) return nullptr;
    for (MaterialRecord* record = head; record; record = record->next) {
        if (record->name && std::strcmp(record->name, name) == 0) return record;
    }
    return nullptr;
}

void FreeMaterialList(MaterialRecord** head) {
    if (!head) return;
    MaterialRecord* record = *head;
    while (record) {
        // Read before the delete, after which record->next is gone.
        MaterialRecord* next = record->next;
        FreeString(record->name);
        // Gives back the record's one reference; the texture is left alone because the TextureList
        // holds it.
        if (record->material) record->material->Release();
        delete record;
        record = next;
    }
    *head = nullptr;
    LastMaterialColour = {};
    // The slots may point at records deleted above, so they are emptied along with the list.
    ClearGroundMaterialSlots();
}

}  // namespace velmora
