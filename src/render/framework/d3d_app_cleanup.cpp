// Taking the framework down: at the end of the program, before a change of
// mode or driver, and after a failed creation.
#include "gui/surface/gui_display.h"
#include "platform/base/clock.h"
#include "platform/input/mouse_surfaces.h"
#include "render/framework/d3d_app_internal.h"

namespace velmora {

// Runs the application's destroy callback while a creation is still owed one. The count drops only
// when the callback agrees, so after a refusal the next call asks again; with nothing pending, or
// no callback set, the answer is 1.
int D3DAppCallDestroyCallback() {
    D3DAppFramework& fw = D3DAppState();
    if (fw.pendingCreates <= 0) return 1;
    int result = fw.onDestroy ? fw.onDestroy(&fw.info.viewport, fw.destroyContext) : 1;
    if (result) --fw.pendingCreates;
    return result;
}

void D3DAppReleaseBuffers() {
    D3DAppFramework& fw = D3DAppState();
    D3DAppInfo& info = fw.info;
    // The mouse stops drawing before its surfaces go.
    SetMouseSurface(nullptr);
    SetMouseBackSurface(nullptr);
    ClearGuiDisplaySurfaces();
    D3DAppReleaseSlot(PaletteObject);
    PaletteAttached = 0;
    D3DAppReleaseSlot(fw.clipper);
    D3DAppReleaseSlot(info.zBuffer);
    // Without a separate render target this slot is a plain alias of the back buffer and holds no
    // reference of its own. Clearing it first keeps the one reference from being released twice.
    if (info.renderTarget == info.backBuffer) info.renderTarget = nullptr;
    D3DAppReleaseSlot(info.renderTarget);
    D3DAppReleaseSlot(info.guiSurface);
    D3DAppReleaseSlot(info.backBuffer);
    D3DAppReleaseSlot(info.frontBuffer);
}

int D3DAppCleanup() {
    D3DAppFramework& fw = D3DAppState();
    D3DAppInfo& info = fw.info;
    info.renderingOK = 0;
    // A refusal by the application stops the teardown here, with the objects still standing and
    // only renderingOK cleared.
    if (!D3DAppCallDestroyCallback()) return 0;
    D3DAppReleaseSlot(info.device);
    D3DAppReleaseSlot(info.device2);
    D3DAppReleaseBuffers();
    // The display mode goes back while directDraw2 still exists. A failure is reported but does
    // not stop the rest of the teardown.
    if (info.fullScreen && info.directDraw2) {
        HRESULT hr = D3DAppRun(D3DAppCall::kRestoreDisplayMode, [&] { return info.directDraw2->RestoreDisplayMode(); });
        if (Failed(hr)) D3DAppFail("RestoreDisplayMode failed.\n", hr);
        SleepMs(1000);
        D3DAppSetCooperativeLevel(info.window, false);
    }
    // Creation took a reference for each slot of a pair, so both slots are released although they
    // name one object.
    D3DAppReleaseSlot(info.direct3D2);
    D3DAppReleaseSlot(info.direct3D);
    D3DAppReleaseSlot(info.directDraw2);
    D3DAppReleaseSlot(info.directDraw);
    return 1;
}

// Fills the front and back buffers with 0 over their full described size, skipping a buffer that
// does not exist; the first failure ends the call.
int D3DAppClearBuffers() {
    D3DAppInfo& info = D3DAppState().info;
    struct Target {
        Surface* surface;
        const char* descStep;
    };
    const Target targets[] = {
        {info.frontBuffer, "Failure getting the surface description of the front buffer before clearing.\n"},
        {info.backBuffer, "Failure while getting the surface description of the back buffer before clearing.\n"},
    };
    for (const Target& t : targets) {
        if (!t.surface) continue;
        SurfaceDesc desc;
        HRESULT hr = D3DAppRun(D3DAppCall::kGetSurfaceDesc, [&] { return GetSurfaceDesc(&desc, t.surface); });
        if (Failed(hr)) return D3DAppFail(t.descStep, hr);
        DisplayRect whole{0, 0, desc.width, desc.height};
        BltFx fx;
        fx.fillColor = 0;
        hr = D3DAppRun(D3DAppCall::kBlt,
                       [&] { return t.surface->Blt(&whole, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx); });
        if (Failed(hr)) return D3DAppFail("Clearing the front buffer failed.\n", hr);
    }
    return 1;
}

}  // namespace velmora
