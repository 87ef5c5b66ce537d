// Viewport callbacks for D3DAppCreate in tests, benchmarks and fuzz targets
// that bring up a headless display: a viewport of the size asked for,
// added to the current device, and its release; and the display opened
// with them in the framework's default mode.
//
// Header only: the programs that include it link the display already.
#pragma once

#include "host/d3d/d3d_constants.h"
#include "host/display/display_result.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/direct3d.h"
#include "host/d3d/host_viewport.h"
#include "render/framework/d3d_app.h"

namespace velmora::test {

namespace detail {

inline int CreateViewportOfSize(int width, int height, bool aspect, HostViewport** slot) {
    D3DAppInfo* info = D3DAppGetInfo();
    if (!info || !info->direct3D2 || !info->device) return 0;
    HostViewport* viewport = nullptr;
    if (Failed(info->direct3D2->CreateViewport(&viewport))) return 0;
    info->device->AddViewport(viewport);
    D3dViewport2Data data;
    data.width = uint32_t(width);
    data.height = uint32_t(height);
    if (aspect) {
        data.clipY = float(height) / float(width);
        data.clipHeight = 2.0f * float(height) / float(width);
    }
    viewport->SetViewport2(&data);
    if (aspect) info->device->SetCurrentViewport(viewport);
    *slot = viewport;
    return 1;
}

}  // namespace detail

// A viewport of width x height with the default clip square.
inline int CreateHeadlessViewport(int width, int height, HostViewport** slot, void*) {
    return detail::CreateViewportOfSize(width, height, false, slot);
}

// A viewport of width x height whose clip rectangle keeps the window's
// aspect (x from -1 to 1, y scaled by height / width), made the device's
// current viewport: what the drawing code expects of the game's own.
inline int CreateAspectViewport(int width, int height, HostViewport** slot, void*) {
    return detail::CreateViewportOfSize(width, height, true, slot);
}

// Takes the viewport off the device (when there still is one), releases
// it and empties the slot.
inline int DestroyHeadlessViewport(HostViewport** slot, void*) {
    if (*slot) {
        D3DAppInfo* info = D3DAppGetInfo();
        if (info && info->device) info->device->DeleteViewport(*slot);
        (*slot)->Release();
        *slot = nullptr;
    }
    return 1;
}

// Opens the display on `window` in the framework's default mode (640 x 480,
// full screen) with `bits` per pixel on the device of `driverKind` (0
// software, 2 hardware-like), its viewports made by `onCreate` (one of the
// two above) and released by DestroyHeadlessViewport. 1 on success.
inline int OpenHeadlessDisplay(WindowHandle window, int32_t driverKind, int32_t bits,
                               D3DAppDeviceCreateCallback onCreate, D3DAppInfo** info) {
    DisplayModeRequest request;
    request.driverKind = driverKind;
    request.bitsPerPixel = bits;
    if (D3DAppCreateDirectDraw(&request.driverKind) != 1) return 0;
    return D3DAppCreate(request, window, onCreate, nullptr, DestroyHeadlessViewport, nullptr, info);
}

}  // namespace velmora::test
