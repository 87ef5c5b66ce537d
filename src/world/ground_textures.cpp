/*
 * Keeps the material and texture handles of the last hand-over in one global set, from which the
 * ground grid takes the pair for its draw mode.
 */
#include "world/ground_textures.h"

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
}

}  // namespace velmora
