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

// Recorded render-state blocks, applied once per frame before the first
// fortress or ground quad is drawn; 0 until recorded.
extern uint32_t FortStateBlock;
extern uint32_t GroundQuadStateBlock;

}  // namespace velmora
