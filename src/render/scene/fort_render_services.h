// The renderer's services the fortress, unit and world code use: model
// banks, the fortress noise maps,
// the light and flash modes and the recorded state blocks.
//
// Least version until those parts of the renderer are built: records and
// counts, nothing drawn.
#pragma once

#include <cstdint>

#include "render/math/matrix4.h"

namespace velmora {

// A bank of models with their collision data, cached in a directory.
class ModelManager {
public:
    explicit ModelManager(int32_t id) : id_(id) {}
    void SetName(const char* directory);
    // Adds an entry (or finds the one of that name and kind); its index.
    int32_t AddModel(const char* name, int32_t kind);
    // The entry's index, or -1.
    int32_t FindModel(const char* name, int32_t kind) const;
    int32_t Count() const { return count_; }
    int32_t Id() const { return id_; }

private:
    static constexpr int kCapacity = 256;
    int32_t id_;
    const char* names_[kCapacity] = {};
    int32_t kinds_[kCapacity] = {};
    int32_t count_ = 0;
    const char* directory_ = nullptr;
};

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
