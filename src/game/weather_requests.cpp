#include "game/weather_requests.h"

namespace velmora {

namespace {
void CreateNone(int32_t) {}
void SetDensityNone(float) {}
void ScatterNone(const float*, const float*) {}
// Constant-initialised: the weather installs its routines while the
// program's globals are built.
WeatherRequests g_requests = {&CreateNone, &SetDensityNone, &ScatterNone};
}  // namespace

WeatherRequests& TheWeatherRequests() { return g_requests; }

}  // namespace velmora
