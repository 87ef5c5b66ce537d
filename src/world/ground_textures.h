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
};

// What the last hand-over gave. Global: the ground drawer reads it for the
// whole game.
extern GroundTextureSet GroundTextures;

void SetGroundTextures(HostDirect3D* direct3D, HostD3DDevice* device, const uint32_t materials[3],
                       const uint32_t textures[3]);
// The name the model loader knows the hand-over by.
inline void SetGroundDrawVectors(HostDirect3D* direct3D, HostD3DDevice* device, const uint32_t materials[3],
                                 const uint32_t textures[3]) {
    SetGroundTextures(direct3D, device, materials, textures);
}

}  // namespace velmora
