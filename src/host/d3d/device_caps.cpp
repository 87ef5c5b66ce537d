/*
 * Builds the capability reports for the two device kinds and the list of texture formats, all from
 * constants. One builder fills a complete description and branches on the kind only for alpha
 * shading, stippling and colour depths. DescribeDevice puts that description in the slot of the
 * matching kind and resets the other slot to defaults, whose colour model of 0 says "not this kind
 * of device".
 */
#include "host/d3d/device_caps.h"

#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"

namespace velmora {

namespace {

D3dDeviceDesc BaseDescription(bool hardware) {
    D3dDeviceDesc d;
    d.flags = D3DDD_COLORMODEL | D3DDD_DEVCAPS | D3DDD_TRANSFORMCAPS | D3DDD_LIGHTINGCAPS | D3DDD_BCLIPPING |
              D3DDD_LINECAPS | D3DDD_TRICAPS | D3DDD_DEVICERENDERBITDEPTH | D3DDD_DEVICEZBUFFERBITDEPTH |
              D3DDD_MAXBUFFERSIZE | D3DDD_MAXVERTEXCOUNT;
    d.colorModel = D3DCOLOR_RGB;
    d.devCaps = D3DDEVCAPS_FLOATTLVERTEX | D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY |
                D3DDEVCAPS_TEXTURESYSTEMMEMORY | D3DDEVCAPS_DRAWPRIMTLVERTEX;
    d.clipping = 1;
    D3dTriangleCaps& t = d.triCaps;
    t.miscCaps = D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW;
    t.rasterCaps = D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_SUBPIXEL | D3DPRASTERCAPS_FOGVERTEX;
    t.zCmpCaps = D3DPCMPCAPS_ALL;
    t.alphaCmpCaps = D3DPCMPCAPS_ALL;
    t.srcBlendCaps = D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCALPHA | D3DPBLENDCAPS_INVSRCALPHA;
    t.destBlendCaps = t.srcBlendCaps;
    t.shadeCaps = D3DPSHADECAPS_COLORFLATRGB | D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_SPECULARFLATRGB |
                  D3DPSHADECAPS_SPECULARGOURAUDRGB | D3DPSHADECAPS_FOGFLAT | D3DPSHADECAPS_FOGGOURAUD;
    if (hardware) {
        t.shadeCaps |= D3DPSHADECAPS_ALPHAFLATBLEND | D3DPSHADECAPS_ALPHAGOURAUDBLEND;
    } else {
        t.shadeCaps |= D3DPSHADECAPS_ALPHAFLATSTIPPLED | D3DPSHADECAPS_ALPHAGOURAUDSTIPPLED;
        t.rasterCaps |= D3DPRASTERCAPS_STIPPLE;
        // Stays 0 for the hardware-like kind, which blends alpha instead of stippling it.
        t.stippleWidth = t.stippleHeight = 4;
    }
    t.textureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_TRANSPARENCY;
    t.textureFilterCaps = D3DPTFILTERCAPS_NEAREST | D3DPTFILTERCAPS_LINEAR;
    t.textureBlendCaps =
        D3DPTBLENDCAPS_DECAL | D3DPTBLENDCAPS_MODULATE | D3DPTBLENDCAPS_MODULATEALPHA | D3DPTBLENDCAPS_COPY;
    t.textureAddressCaps = D3DPTADDRESSCAPS_WRAP;
    // Lines report the same abilities as triangles. The copy has to come after the last change to
    // t, or lines would miss the later bits.
    d.lineCaps = t;
    // Matches TargetFits in direct3d.cpp, which accepts 8-bit targets for the software kind only;
    // change both together.
    d.deviceRenderBitDepth = hardware ? DDBD_16 : (DDBD_8 | DDBD_16);
    d.deviceZBufferBitDepth = DDBD_16;
    d.maxBufferSize = kMaxExecuteBufferSize;
    d.maxVertexCount = 65535;
    return d;
}

}  // namespace

// Both outputs are written whichever kind is asked for, so neither may be null.
void DescribeDevice(D3dDeviceKind kind, D3dDeviceDesc* hardware, D3dDeviceDesc* software) {
    const bool hw = kind == D3dDeviceKind::kHardwareRgb;
    *hardware = hw ? BaseDescription(true) : D3dDeviceDesc{};
    *software = hw ? D3dDeviceDesc{} : BaseDescription(false);
}

std::span<const D3dTextureFormat> DeviceTextureFormats() {
    // Static storage keeps the returned span valid after the call.
    static const D3dTextureFormat kFormats[] = {
        {true, 8, 0, 0, 0, 0},
        {false, 16, 0x7C00, 0x03E0, 0x001F, 0},
        {false, 16, 0xF800, 0x07E0, 0x001F, 0},
    };
    return kFormats;
}

}  // namespace velmora
