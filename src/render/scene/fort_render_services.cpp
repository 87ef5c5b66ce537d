#include "render/scene/fort_render_services.h"

#include <cstring>

namespace velmora {

// The renderer's shared state as the fortress code reads it.
namespace {
// The noise maps are filled once from a fixed-seed generator of their own,
// so that building a mesh never draws from the game's random numbers.
FortNoiseMaps MakeFortNoiseMaps() {
    FortNoiseMaps maps;
    uint32_t state = 0x1234567u;
    for (auto& map : maps.maps)
        for (uint8_t& b : map) {
            state = state * 1664525u + 1013904223u;
            b = uint8_t(state >> 24);
        }
    return maps;
}
}  // namespace

FortNoiseMaps TheFortNoiseMaps = MakeFortNoiseMaps();
int32_t RendererLightMode = 0;
RendererFlash RendererFlashMode;
uint32_t FortStateBlock = 0;
uint32_t GroundQuadStateBlock = 0;

}  // namespace velmora
