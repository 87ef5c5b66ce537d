// The hardware path's own transform of a particle to a transformed vertex.
#pragma once

#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/d3d_types.h"
#include "render/math/matrix4.h"
#include "scene/weather/weather_effect.h"

namespace velmora {

// False (nothing written) for a point at or behind the eye (w <= 0): its
// 1/w would mirror it into the view.
inline bool TransformWeatherParticle(const WeatherParticle& p, const Matrix4& M, const WeatherEffect& e,
                                     D3dTLVertex& out) {
    const float* m = M.m;
    const float w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
    if (!(w > 0.0f)) return false;
    const float rhw = 1.0f / w;
    out.sx = (p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12]) * rhw * e.halfWidth + e.centreX;
    out.sy = (p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13]) * rhw * e.negHalfHeight + e.centreY;
    out.sz = (p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]) * rhw;
    out.rhw = rhw;
    out.color = p.colour;
    out.specular = 0;
    out.tu = out.tv = 0;
    return true;
}

// The blend states of the particles, and the defaults they put back.
inline void SetWeatherStates(HostD3DDevice* device, D3dMaterialHandle material) {
    device->SetLightState(D3DLIGHTSTATE_MATERIAL, material);
    device->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, 0);
    device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_COPY);
}

inline void RestoreWeatherStates(HostD3DDevice* device) {
    device->SetRenderState(D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_DECAL);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO);
    device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 1);
}

}  // namespace velmora
