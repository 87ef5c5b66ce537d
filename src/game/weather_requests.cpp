/*
 * Holds the table of weather calls and starts it with routines that do nothing, so a caller needs
 * no check for whether a weather is linked in.
 */
#include "game/weather_requests.h"

#include "platform/base/link_registry.h"

namespace velmora {

namespace {
void CreateNone(int32_t) {}
void SetDensityNone(float) {}
void ScatterNone(const float*, const float*) {}
// constexpr, so g_requests is filled before any run-time initialiser. Set up later, it could
// overwrite routines already installed.
constexpr WeatherRequests kNoWeather = {&CreateNone, &SetDensityNone, &ScatterNone};
// Constant-initialised: the weather installs its routines while the
// program's globals are built.
WeatherRequests g_requests = kNoWeather;

const LinkTableRegistration kWeatherRequestsLinkTable("WeatherRequests", [] {
    return LinkSlotList{VELMORA_LINK_SLOT(g_requests, kNoWeather, create),
                        VELMORA_LINK_SLOT(g_requests, kNoWeather, setDensity),
                        VELMORA_LINK_SLOT(g_requests, kNoWeather, scatter)};
});
}  // namespace

WeatherRequests& TheWeatherRequests() { return g_requests; }

}  // namespace velmora
