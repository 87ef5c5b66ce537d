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

void ModelManager::SetName(const char* directory) { directory_ = directory; }

int32_t ModelManager::AddModel(const char* name, int32_t kind) {
    const int32_t found = FindModel(name, kind);
    if (found >= 0) return found;
    if (count_ >= kCapacity) return -1;
    names_[count_] = name;
    kinds_[count_] = kind;
    return count_++;
}

int32_t ModelManager::FindModel(const char* name, int32_t kind) const {
    if (!name) return -1;
    for (int32_t i = 0; i < count_; ++i)
        if (kinds_[i] == kind && names_[i] && std::strcmp(names_[i], name) == 0) return i;
    return -1;
}

}  // namespace velmora
