// What the render-detail option of the settings changes in the 3D scene:
// its fog, the per-vertex fog already written into the scene's models, the
// weather and the level-of-detail distances. The scene installs its service
// when it sets up; until then the option is only kept in the settings.
#pragma once

#include <cstdint>

namespace velmora {

// 0 and 1 draw without fog and weather; 2, the highest, with both.
inline constexpr int32_t kRenderDetailLevels = 3;
inline constexpr int32_t kRenderDetailFull = 2;

class RenderDetailService {
public:
    virtual ~RenderDetailService() = default;
    virtual void ApplyRenderDetail(int32_t detail) = 0;
};

// The service the settings call; null puts back the one that does nothing.
void SetRenderDetailService(RenderDetailService* service);
RenderDetailService& TheRenderDetailService();

}  // namespace velmora
