// The renderer's services the fortress, unit and world code use: the
// fortress noise maps,
// the light and flash modes and the recorded state blocks.
//
// Least version until those parts of the renderer are built: records and
// counts, nothing drawn.
#pragma once

#include <cstdint>

#include "render/math/matrix4.h"

namespace velmora {
class HostD3DDevice;
}

namespace velmora {

// Four 32 x 32 byte maps: x and z jitter, top height and lower depth.
struct FortNoiseMaps {
    uint8_t maps[4][32 * 32] = {};
};
extern FortNoiseMaps TheFortNoiseMaps;

// 2 switches fortress vertex lighting off.
extern int32_t RendererLightMode;
struct RendererFlash {
    int32_t mode = 0;
    uint32_t colours[96] = {};
    int32_t inProgress = 0;
};
extern RendererFlash RendererFlashMode;

// A recorded render-state block: the values of the states a fortress mesh
// (or a ground quad) is drawn with, taken from the device once the game's
// initial states are set, and put back once per scene frame before the
// first fortress (or quad) is drawn, undoing what other drawing changed.
struct RenderStateBlock {
    static constexpr int kCapacity = 16;
    uint32_t count = 0;  // 0: not recorded (applying does nothing)
    uint32_t states[kCapacity] = {};
    uint32_t values[kCapacity] = {};
    int32_t appliedFrame = -1;  // the SceneFrameCount it was last applied in
    // Takes the device's current values of the block's states.
    void Record(HostD3DDevice* device, const uint32_t* which, uint32_t n);
    // Applies it unless already applied in this frame. 1 when applied.
    int32_t ApplyOncePerFrame(HostD3DDevice* device, int32_t frame);
    void Clear() { count = 0, appliedFrame = -1; }
};
extern RenderStateBlock FortStateBlock;
extern RenderStateBlock GroundQuadStateBlock;
// At game start, after the device's initial states: records both blocks.
void RecordFortStateBlocks(HostD3DDevice* device);

}  // namespace velmora
