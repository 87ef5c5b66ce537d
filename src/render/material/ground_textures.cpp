/*
 * Stores the ground's device, materials, textures and colour as one global set and derives a
 * patch's base colour from it.
 */
#include "render/material/ground_textures.h"

#include "platform/debug/call_trace.h"

namespace velmora {

GroundTextureSet GroundTextures;

void SetGroundTextures(HostDirect3D* direct3D, HostD3DDevice* device, const uint32_t materials[3],
                       const uint32_t textures[3]) {
    TraceCall("SetGroundTextures", device);
    GroundTextures.direct3D = direct3D;
    GroundTextures.device = device;
    for (int i = 0; i < 3; ++i) {
        GroundTextures.materials[i] = materials[i];
        GroundTextures.textures[i] = textures[i];
    }
    // A new hand-over starts white; the loader gives the model's colour after.
    GroundTextures.colour = 0x00FFFFFFu;
}

// Call it after SetGroundTextures, which puts the colour back to white. The top byte is dropped.
void SetGroundColour(uint32_t colour) { GroundTextures.colour = colour & 0x00FFFFFFu; }

uint32_t GroundPatchColour(int32_t mode) {
    // The range test must precede the index. With no texture in the slot, a colour of 0x00336699
    // returns 0xFF336699.
    if (mode < 0 || mode > 2 || GroundTextures.textures[mode]) return 0xFFFFFFFFu;
    return 0xFF000000u | GroundTextures.colour;
}

}  // namespace velmora
