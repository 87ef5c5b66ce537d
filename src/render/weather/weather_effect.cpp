/*
 * Manages the one global weather effect, whose update and draw steps only count their calls; the
 * matrices, time and device passed in are ignored.
 */
#include "render/weather/weather_effect.h"

namespace velmora {

WeatherEffect* TheWeatherEffect = nullptr;

void WeatherEffect::ResetParticles(const float*, const float* position) {
    ++particleResets_;
    // A null position puts the centre at the origin.
    for (int k = 0; k < 3; ++k) particleCentre_[k] = position ? position[k] : 0.0f;
}

void WeatherEffect::Update(float, const Matrix4&, const Matrix4&, const float*) { ++updates_; }

void WeatherEffect::Draw(HostD3DDevice*, const Matrix4&, const Matrix4&) { ++draws_; }

int32_t WeatherEffect::SetDensity(float density) {
    // The negated test also refuses NaN, keeping the old density.
    if (!(density >= 0.0f && density <= 1.0f)) return 0;
    density_ = density;
    return 1;
}

void CreateWeatherEffect(int32_t kind) {
    DeleteWeatherEffect();
    if (kind == 1 || kind == 2) TheWeatherEffect = new WeatherEffect(kind);
}

void DeleteWeatherEffect() {
    delete TheWeatherEffect;
    TheWeatherEffect = nullptr;
}

}  // namespace velmora
