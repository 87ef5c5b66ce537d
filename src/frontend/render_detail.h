// What the detail options of the settings change in the 3D scene: the
// level-of-detail distances and the fortress meshes (option 0), and the
// ground, fog, vertex fog, sky and weather (option 2). The scene installs
// its service when it sets up; until then the options are only kept in the
// settings.
#pragma once

#include <cstdint>

namespace velmora {

// Option 2: 0 and 1 draw without fog and weather; 2, the highest, with both.
inline constexpr int32_t kRenderDetailLevels = 3;
inline constexpr int32_t kRenderDetailFull = 2;

// What option 2 asks of the scene, worked out by the settings.
struct GroundAndFogDetail {
    int32_t groundMode = 0;   // the ground grid's draw mode
    int32_t renderPasses = 2;
    // 1: fog from the world's own setting, sky detail and weather on; 0:
    // fog off (mode 0, default distances), vertex fog redrawn, sky detail
    // and weather off.
    uint8_t full = 1;
};

class RenderDetailService {
public:
    virtual ~RenderDetailService() = default;
    // The shared level-of-detail object's distance set (0..2); rebuild:
    // every fortress mesh is built again.
    virtual void ApplyModelDetail(int32_t lodLevel, bool rebuildMeshes) = 0;
    virtual void ApplyGroundAndFog(const GroundAndFogDetail& detail) = 0;
};

// The service the settings call; null puts back the one that does nothing.
void SetRenderDetailService(RenderDetailService* service);
RenderDetailService& TheRenderDetailService();

// The values last applied (read by the scene when it sets up).
extern int32_t AppliedLodLevel;
extern GroundAndFogDetail AppliedGroundAndFog;

}  // namespace velmora
