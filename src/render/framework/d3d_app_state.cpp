/*
 * Keeps the one framework object and the palette and clear-rectangle globals that the display code
 * shares. Failed steps go through a single reporting routine.
 */
#include <cstring>

#include "render/framework/d3d_app_internal.h"

namespace velmora {

PaletteEntry SystemPalette[Palette::kEntries] = {};
Palette* PaletteObject = nullptr;
int32_t DisplayPalettized = 0;
int32_t PaletteAttached = 0;
ClearRectList ThisFrameClearRects;
ClearRectList LastFrameClearRects;

D3DAppFramework& D3DAppState() {
    // One display for the whole program: every presenting routine reaches
    // it without a context.
    static D3DAppFramework framework;
    return framework;
}

int D3DAppFail(const char* step, HRESULT code) {
    D3DAppReportError("%s%s", step, D3DAppErrorToString(code));
    // Always 0, so a caller can report a failed step and return failure in one statement.
    return 0;
}

const char* D3DAppLastErrorString() { return LastErrorText; }

D3DAppInfo* D3DAppGetInfo() {
    D3DAppInfo& info = D3DAppState().info;
    // directDraw marks an existing display; callers must test for null.
    return info.directDraw ? &info : nullptr;
}

HRESULT GetSurfaceDesc(SurfaceDesc* desc, Surface* surface) {
    if (!desc) return DDERR_INVALIDPARAMS;
    *desc = SurfaceDesc{};
    // The description is already reset here, so a missing surface leaves defaults, not old values.
    if (!surface) return DDERR_INVALIDOBJECT;
    return surface->GetSurfaceDesc(desc);
}

}  // namespace velmora
