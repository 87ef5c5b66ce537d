/*
 * Brackets 2D drawing with surface locks. A successful lock hands the surface's pointer, pitch and
 * size to the attach functions of the draw target, and the matching unlock detaches them again.
 * The 3D picture is drawn after LockRenderTargets; then either UnlockRenderTargets ends it, or
 * MoveDrawingToBackBuffer carries on and UnlockBackBuffer ends that. DrawGameScreenGuiLocked does
 * its whole lock, draw and unlock in one call. Failures go to the GuiFailure object as a report
 * and a shutdown.
 */
#include "gameui/draw2d/draw_locks.h"

#include <cstdio>

#include "gameui/draw2d/draw_target.h"
#include "gameui/draw2d/gui_failure.h"
#include "gameui/game_screen_gui.h"
#include "host/display/surface.h"
#include "platform/base/link_registry.h"
#include "render/display/error_text.h"
#include "render/framework/d3d_app.h"

namespace velmora {
namespace {

GuiSurfaceLockRoutine g_lockRoutine = nullptr;

// Null: the surface's own lock.
const LinkTableRegistration kGuiSurfaceLockRoutineLinkTable("GuiSurfaceLockRoutine", [] {
    return LinkSlotList{{"lockRoutine", g_lockRoutine == nullptr}};
});

// The format must hold exactly one %s, which receives the text for the code. Longer messages are
// cut to 255 characters and a terminator.
void ReportLockFailure(const char* format, HRESULT code) {
    char text[256];
    std::snprintf(text, sizeof text, format, D3DAppErrorToString(code));
    GuiFailure().reportError(text);
}

}  // namespace

void SetGuiSurfaceLockRoutine(GuiSurfaceLockRoutine routine) { g_lockRoutine = routine; }

HRESULT LockGuiSurface(Surface* surface, SurfaceDesc* desc) {
    // An installed routine is asked before the null check, so it must cope with a null surface
    // itself.
    if (g_lockRoutine) return g_lockRoutine(surface, desc);
    // Turning null into an error code lets callers pass on a missing surface unchecked and take
    // their ordinary failure path.
    if (!surface) return DDERR_INVALIDOBJECT;
    return surface->Lock(nullptr, desc, DDLOCK_WAIT);
}

int LockRenderTargets() {
    D3DAppInfo* info = D3DAppGetInfo();
    Surface* target = info ? info->renderTarget : nullptr;
    Surface* depth = info ? info->zBuffer : nullptr;
    SurfaceDesc desc;
    HRESULT hr = LockGuiSurface(target, &desc);
    if (Failed(hr)) {
        ReportLockFailure("Lock back buffer failed.\n%s", hr);
        GuiFailure().shutdownApp();
        return 0;
    }
    AttachDrawTarget(desc.surface, desc.pitch, desc.width, desc.height);
    SurfaceDesc zdesc;
    hr = LockGuiSurface(depth, &zdesc);
    if (Failed(hr)) {
        // The render target is let go before the program ends.
        if (target) target->Unlock();
        // The colour surface was attached before the depth lock was tried, and its pointer must
        // not outlive the unlock above.
        DetachDrawTargets();
        ReportLockFailure("Lock z buffer failed.\n%s", hr);
        GuiFailure().shutdownApp();
        return 0;
    }
    AttachDepthTarget(static_cast<uint16_t*>(zdesc.surface), zdesc.pitch, zdesc.width, zdesc.height);
    return 1;
}

void UnlockRenderTargets() {
    D3DAppInfo* info = D3DAppGetInfo();
    if (info && info->zBuffer) info->zBuffer->Unlock();
    if (info && info->renderTarget) info->renderTarget->Unlock();
    DetachDrawTargets();
}

int MoveDrawingToBackBuffer(int32_t viewWidth, int32_t viewHeight, const int32_t viewArea[4]) {
    // DirectDraw does not blit from a surface that is still locked, so the unlock has to come
    // before the stretch. It also drops the depth target, which is not attached again for the back
    // buffer.
    UnlockRenderTargets();
    D3DAppInfo* info = D3DAppGetInfo();
    return ShowViewOnBackBuffer(info ? info->renderTarget : nullptr, info ? info->backBuffer : nullptr, viewWidth,
                                viewHeight, viewArea);
}

int ShowViewOnBackBuffer(Surface* view, Surface* back, int32_t viewWidth, int32_t viewHeight,
                         const int32_t viewArea[4]) {
    // When both are the same surface the picture is already in place, and only the lock is needed.
    if (back && view && view != back) {
        const DisplayRect from{0, 0, viewWidth, viewHeight};
        const DisplayRect to{viewArea[0], viewArea[1], viewArea[2], viewArea[3]};
        back->Blt(&to, view, &from, DDBLT_WAIT, nullptr);
    }
    SurfaceDesc desc;
    const HRESULT hr = LockGuiSurface(back, &desc);
    if (Failed(hr)) {
        ReportLockFailure("Lock back buffer failed.\n%s", hr);
        GuiFailure().shutdownApp();
        return 0;
    }
    AttachDrawTarget(desc.surface, desc.pitch, desc.width, desc.height);
    return 1;
}

void UnlockBackBuffer() {
    D3DAppInfo* info = D3DAppGetInfo();
    if (info && info->backBuffer) info->backBuffer->Unlock();
    DetachDrawTargets();
}

void DrawGameScreenGuiLocked() {
    D3DAppInfo* info = D3DAppGetInfo();
    Surface* gui = info ? info->guiSurface : nullptr;
    SurfaceDesc desc;
    const HRESULT hr = LockGuiSurface(gui, &desc);
    if (Failed(hr)) {
        ReportLockFailure("Lock back buffer failed.\n%s", hr);
        if (!GuiFailure().shutdownRan()) GuiFailure().shutdownApp();
        return;
    }
    AttachDrawTarget(desc.surface, desc.pitch, desc.width, desc.height);
    DrawGameScreenGui();
    if (gui) gui->Unlock();
    DetachDrawTargets();
}

}  // namespace velmora
