// What the simulation asks of the weather the game frame draws: a new
// weather of a kind (the script's weather property), its density, and
// scattering it around a view that jumped to its fortress. The weather
// installs these when it is linked in; until then they do nothing.
#pragma once

#include <cstdint>

namespace velmora {

struct WeatherRequests {
    void (*create)(int32_t kind);
    // Nothing without a weather.
    void (*setDensity)(float density);
    void (*scatter)(const float* viewMatrix, const float position[3]);
};
WeatherRequests& TheWeatherRequests();

}  // namespace velmora
