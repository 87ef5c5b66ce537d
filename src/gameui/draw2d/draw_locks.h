// Locking the display's surfaces as drawing targets: the 3D render target
// with its depth buffer (weather and overlays draw into the 3D picture), and
// the interface surface (the panels draw there).
//
// A lock that fails is reported and ends the program in order: drawing on
// an unlocked surface is never attempted.
#pragma once

#include <cstdint>

#include "host/display/display_result.h"

namespace velmora {

class Surface;
struct SurfaceDesc;

// Locks the render target, then the depth buffer, and makes them the
// drawing target. 1 on success; 0 after the report ("Lock back buffer
// failed.\n%s" or "Lock z buffer failed.\n%s") and the shutdown, with
// nothing left locked.
int LockRenderTargets();
// Unlocks the depth buffer, then the render target.
void UnlockRenderTargets();
// With a 3D render target of its own: unlocks it and its depth buffer,
// stretches its view (0, 0, view width, view height) onto the back
// buffer's view area (left, top, right, bottom exclusive), and locks the
// back buffer as the drawing target instead. 1 on success; 0 after the
// report ("Lock back buffer failed.\n%s") and the shutdown, nothing locked.
int MoveDrawingToBackBuffer(int32_t viewWidth, int32_t viewHeight, const int32_t viewArea[4]);
// Its second half on given surfaces: the stretch of the view surface (when
// there is one and it is not the back buffer) and the back buffer's lock.
int ShowViewOnBackBuffer(Surface* view, Surface* back, int32_t viewWidth, int32_t viewHeight,
                         const int32_t viewArea[4]);
// Ends MoveDrawingToBackBuffer's lock.
void UnlockBackBuffer();
// Locks the interface surface, draws the interface into it, unlocks. A
// failed lock is reported and, unless the shutdown already ran, shuts down.
void DrawGameScreenGuiLocked();

// Every lock of the interface goes through this routine (whole surface,
// waiting); a test may put a failing one in its place. Null restores the
// surface's own lock.
using GuiSurfaceLockRoutine = HRESULT (*)(Surface* surface, SurfaceDesc* desc);
void SetGuiSurfaceLockRoutine(GuiSurfaceLockRoutine routine);
HRESULT LockGuiSurface(Surface* surface, SurfaceDesc* desc);

}  // namespace velmora
