#include "render/fog/fog_controller.h"

#include <cmath>

namespace velmora {

FogController TheFogController;

uint32_t FogController::RampValue(float value) const {
    const float scaled = (value - rampStart) * rampScale;
    int32_t i = 0;
    if (std::isfinite(scaled)) {
        if (scaled >= float(kFogRampSize - 1))
            i = kFogRampSize - 1;
        else if (scaled > 0.0f)
            i = int32_t(scaled);
    } else if (scaled > 0.0f) {
        i = kFogRampSize - 1;
    }
    return ramp[i];
}

}  // namespace velmora
