/*
 * Keeps a short history of created materials for the ground and packs a colour into one integer.
 */
#include "render/material/ground_materials.h"

namespace velmora {

GroundMaterialSlot GroundMaterialSlots[kGroundMaterialSlotCount];
MaterialColour LastMaterialColour;
uint32_t GroundColour = 0;

void ShiftGroundMaterialSlots(D3dMaterialHandle materialHandle, D3dTextureHandle textureHandle,
                              MaterialRecord* record) {
    // Moved from the old end first; the other order would copy slot 0 into both slots 1 and 2.
    // What leaves slot 2 is overwritten without being released.
    GroundMaterialSlots[2] = GroundMaterialSlots[1];
    GroundMaterialSlots[1] = GroundMaterialSlots[0];
    GroundMaterialSlots[0] = GroundMaterialSlot{materialHandle, textureHandle, record};
}

void ClearGroundMaterialSlots() {
    for (GroundMaterialSlot& slot : GroundMaterialSlots) slot = {};
}

uint32_t PackMaterialColour(const MaterialColour& colour) {
    return (uint32_t(colour.r) << 16) | (uint32_t(colour.g) << 8) | uint32_t(colour.b);
}

}  // namespace velmora
