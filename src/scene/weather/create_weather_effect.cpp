/*
 * Replaces the running weather effect with a new one of kind 1 or 2; another kind leaves none. The
 * effect belongs to TheWeatherEffect, which DeleteWeatherEffect frees and clears.
 */
#include <new>

#include "fort/fort.h"
#include "frontend/render_detail.h"
#include "frontend/settings.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "gameui/viewport/viewport_3d.h"
#include "render/framework/d3d_app.h"
#include "scene/weather/weather_effect.h"

namespace velmora {

void CreateWeatherEffect(int32_t kind) {
    // Clearing the old effect first makes the null test further down mean that this call created
    // nothing, through an unknown kind or a failed allocation.
    DeleteWeatherEffect();
    float start[3] = {0.0f, 0.0f, 0.0f};
    if (CurrentPlayerView && CurrentPlayerView->followed) {
        start[0] = CurrentPlayerView->followed->x;
        // The height comes from the tuning, not from the followed object's own y.
        start[1] = TheFortTuning().FlightHeight();
        start[2] = CurrentPlayerView->followed->z;
    }
    D3DAppInfo* info = D3DAppGetInfo();
    HostDirect3D* direct3D = info ? info->direct3D2 : nullptr;
    HostD3DDevice* device = info ? info->device2 : nullptr;
    // Without application info the effect is made for software drawing, with no device.
    const int32_t hardware = info ? info->driver.hardware : 0;
    const int32_t palettised = DisplayPalettized;
    if (kind == 1)
        TheWeatherEffect = new (std::nothrow) WeatherEffect1(direct3D, device, hardware, palettised, start, 1.0f);
    else if (kind == 2)
        TheWeatherEffect = new (std::nothrow) WeatherEffect2(direct3D, device, hardware, palettised, start, 1.0f);
    if (!TheWeatherEffect) return;
    if (info && info->viewport) TheWeatherEffect->SetViewRect(ViewRect.x, ViewRect.y, ViewRect.width, ViewRect.height);
    // Falling weather belongs to the highest render detail only.
    TheWeatherEffect->enabled = AppliedGroundAndFog.full;
}

void DeleteWeatherEffect() {
    delete TheWeatherEffect;
    TheWeatherEffect = nullptr;
}

}  // namespace velmora
