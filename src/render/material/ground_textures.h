// The ground drawer's materials: the three material handles and the three
// texture handles the ground model's loading hands over, widest texture
// first.
//
// Least version until the ground grid is built: the handles are kept for
// the drawer to read, nothing else is prepared.
#pragma once

#include <cstdint>

namespace velmora {

class HostDirect3D;
class HostD3DDevice;

struct GroundTextureSet {
    HostDirect3D* direct3D = nullptr;
    HostD3DDevice* device = nullptr;
    uint32_t materials[3] = {};
    uint32_t textures[3] = {};
    // The ground model's colour (0x00RRGGBB): the patches take it where the
    // drawn material has no texture, since white would hide the ground's
    // shape against everything drawn untextured in front of it.
    uint32_t colour = 0x00FFFFFFu;
};

// What the last hand-over gave. Global: the ground drawer reads it for the
// whole game.
extern GroundTextureSet GroundTextures;

void SetGroundTextures(HostDirect3D* direct3D, HostD3DDevice* device, const uint32_t materials[3],
                       const uint32_t textures[3]);
// The colour the patches take without a texture (0x00RRGGBB).
void SetGroundColour(uint32_t colour);
// The patches' base colour in draw mode `mode`: white over a texture, the
// ground's colour (opaque) without one.
uint32_t GroundPatchColour(int32_t mode);
// The name the model loader knows the hand-over by.
inline void SetGroundDrawVectors(HostDirect3D* direct3D, HostD3DDevice* device, const uint32_t materials[3],
                                 const uint32_t textures[3]) {
    SetGroundTextures(direct3D, device, materials, textures);
}

}  // namespace velmora
