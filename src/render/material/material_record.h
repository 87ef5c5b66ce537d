// Named device materials: one MaterialRecord per material name, shared by
// every model (and the fortress surfaces) through the global MaterialList.
#pragma once

#include <cstdint>

#include "host/d3d/d3d_types.h"

namespace velmora {

class HostMaterial;
struct TextureRecord;

struct MaterialRecord {
    char* name = nullptr;              // heap string (DuplicateString), owned
    TextureRecord* texture = nullptr;  // in the TextureList; null = none
    D3dMaterialHandle handle = 0;
    HostMaterial* material = nullptr;  // one reference held
    MaterialRecord* next = nullptr;
};

// The head of the list of materials, newest first. Global: every model,
// the fortress code and the teardown share the one list by name.
extern MaterialRecord* MaterialList;

// The first record whose name equals name exactly (case-sensitive), or null.
MaterialRecord* FindMaterialByName(const char* name, MaterialRecord* head);

// For each record: frees the name, releases the material object, frees the
// record; then clears the head, LastMaterialColour and GroundMaterialSlots.
void FreeMaterialList(MaterialRecord** head);

}  // namespace velmora
