// A gate in front of every display and 3D call the framework makes, so that
// a test can make any one of them fail (or report a lost surface) and watch
// the framework's failure paths, which the host objects themselves never
// take. Without a hook installed every call passes.
#pragma once

#include "host/display/display_result.h"

namespace velmora {

enum class D3DAppCall {
    kDirectDrawCreate,
    kQueryDirectDraw2,
    kGetDisplayMode,
    kEnumDisplayModes,
    kCreateDirect3D,
    kEnumDevices,
    kSetCooperativeLevel,
    kSetDisplayMode,
    kRestoreDisplayMode,
    kCreateSurface,
    kGetAttachedSurface,
    kGetSurfaceDesc,
    kCreateClipper,
    kClipperSetWindow,
    kSetClipper,
    kCreatePalette,
    kSetPalette,
    kPaletteEntries,
    kAddAttachedSurface,
    kCreateDevice,
    kEnumTextureFormats,
    kGetDeviceCaps,
    kGetDisplayCaps,
    kCreateExecuteBuffer,
    kLockExecuteBuffer,
    kUnlockExecuteBuffer,
    kBeginScene,
    kExecute,
    kEndScene,
    kFlip,
    kBlt,
    kRestore,
    kFlipToGDISurface,
    // The application's viewport steps of the device-creation callback.
    kCreateViewport,
    kSetViewportData,
    kSetCurrentViewport,
};

// Returns DD_OK to let the call run, or the result the call is to give
// instead (the call is then not made).
using D3DAppCallHook = HRESULT (*)(D3DAppCall call, void* context);
void SetD3DAppCallHook(D3DAppCallHook hook, void* context);

// What the framework asks before each call.
HRESULT D3DAppCallGate(D3DAppCall call);

}  // namespace velmora
