// Framework-internal: the state behind the framework's routines and the
// steps they share (creation, release, reporting of failed calls).
#pragma once

#include "host/display/clipper.h"
#include "render/display/error_text.h"
#include "render/framework/d3d_app.h"
#include "render/framework/d3d_app_call_gate.h"

namespace velmora {

struct D3DAppFramework {
    D3DAppInfo info;
    Clipper* clipper = nullptr;
    // Set at the end of the first successful creation; the window hook does
    // nothing before.
    bool active = false;
    D3DAppDeviceCreateCallback onCreate = nullptr;
    void* createContext = nullptr;
    D3DAppDeviceDestroyCallback onDestroy = nullptr;
    void* destroyContext = nullptr;
    // Create callbacks not yet matched by a destroy callback.
    int pendingCreates = 0;
    // Inside the cursor step of the window hook (guards re-entry).
    bool inSetCursor = false;
};

// The one framework of the program.
D3DAppFramework& D3DAppState();

// Runs the gate and then the call; the result goes to LastErrorCode.
template <class F>
HRESULT D3DAppRun(D3DAppCall call, F&& f) {
    HRESULT hr = D3DAppCallGate(call);
    if (!Failed(hr)) hr = f();
    LastErrorCode = hr;
    return hr;
}

// Writes "<step><text of the code>" into LastErrorText; returns 0 so that
// callers can `return D3DAppFail(...)`.
int D3DAppFail(const char* step, HRESULT code);

template <class T>
void D3DAppReleaseSlot(T*& slot) {
    if (slot) {
        slot->Release();
        slot = nullptr;
    }
}

// Releases the palette object, clipper, Z-buffer, render target (when
// separate), interface surface, back and front buffers, and clears the
// mouse's surfaces.
void D3DAppReleaseBuffers();
// Runs the destroy callback when a create callback is pending; its result
// (1 when nothing was pending).
int D3DAppCallDestroyCallback();
int D3DAppSetCooperativeLevel(WindowHandle window, bool fullScreen);

}  // namespace velmora
