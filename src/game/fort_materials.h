// The materials of the fortress surfaces and hex colours, and the routine
// that creates a named material once.
#pragma once

#include <cstdint>

#include "host/d3d/d3d_types.h"

namespace velmora {

struct MaterialRecord;

// Creates the eleven textured surface materials and the five hex colours.
// 1 when all sixteen exist; 0 after a report at the first failure.
int32_t CreateFortMaterials();

// The material of that name: the existing record when the name is known,
// else a new one made from the description (with the texture, loaded when
// needed, or none). Null when the device refuses the material.
MaterialRecord* CreateNamedMaterial(const char* name, const char* textureFile, const D3dMaterialData& description,
                                    int32_t textureOption);

}  // namespace velmora
