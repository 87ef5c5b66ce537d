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

// The eleven fortress texture slots: 0-3 the four team surfaces, 4-7 their
// variants, 8-10 the marked and selected looks (the textured materials in
// the order CreateFortMaterials makes them).
inline constexpr int32_t kFortTextureSlotCount = 11;
// The texture file a slot's material is made with ("fltstn1.gif" ...);
// null for a slot outside 0..10.
const char* FortSlotTextureFile(int32_t slot);
// The device handle of a slot's texture (its first frame), found by the
// slot's material and texture names; 0 for a slot outside 0..10 or one
// whose material or texture was not made.
D3dTextureHandle FortSlotTextureHandle(int32_t slot);

}  // namespace velmora
