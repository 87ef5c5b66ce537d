/*
 * Turns a view rectangle into the projection's centre and half extents.
 */
#include "render/weather/weather_effect.h"

namespace velmora {

void WeatherEffect::SetViewRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    halfWidth_ = float(width) * 0.5f;
    negHalfHeight_ = float(height) * -0.5f;
    centreX_ = float(x) + halfWidth_;
    // Subtracting the negative half height adds it: y 10, height 480 gives 250.
    centreY_ = float(y) - negHalfHeight_;
}

}  // namespace velmora
