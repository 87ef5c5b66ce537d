// The materials the ground drawer takes over from the ground model, and the
// colours the model reader hands from one material to the next.
//
// Global because the model reader fills them while reading the ground, the
// ground drawer reads them afterwards and both list teardowns clear them.
#pragma once

#include <cstdint>

#include "host/d3d/d3d_types.h"

namespace velmora {

struct MaterialRecord;

struct GroundMaterialSlot {
    D3dMaterialHandle materialHandle = 0;
    D3dTextureHandle textureHandle = 0;
    MaterialRecord* record = nullptr;
};

constexpr int kGroundMaterialSlotCount = 3;

// Newest first: every material created shifts slot 1 to 2, 0 to 1 and takes
// slot 0.
extern GroundMaterialSlot GroundMaterialSlots[kGroundMaterialSlotCount];

// Shifts the slots and puts the new material in slot 0.
void ShiftGroundMaterialSlots(D3dMaterialHandle materialHandle, D3dTextureHandle textureHandle,
                              MaterialRecord* record);
void ClearGroundMaterialSlots();

struct MaterialColour {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

// The colour of the material read last (integer parts of its channels x 255).
extern MaterialColour LastMaterialColour;
// 0x00RRGGBB: the ground's colour, taken from LastMaterialColour after each
// material of the ground model and given to every material read after it.
extern uint32_t GroundColour;

// LastMaterialColour packed as 0x00RRGGBB.
uint32_t PackMaterialColour(const MaterialColour& colour);

}  // namespace velmora
