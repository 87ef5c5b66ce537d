/*
 * Draws over the 3D view in two passes. DrawWorldOverlays prepares the batch or locks the render
 * targets, draws the fortress overlays, flushes the queued lines, then draws the batch or unlocks,
 * and last copies a separate render target to the back buffer. DrawBackBufferOverlays draws the
 * drag rectangle and the messages straight on the back buffer, so it has to follow that copy,
 * which would otherwise paint over them.
 */
#include "gameui/overlay/world_overlays.h"

#include "fort/fort.h"
#include "fort/fort_flags.h"
#include "fort/hex_geometry.h"
#include "fort/placement_preview.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "game/projection.h"
#include "game/unit_selection.h"
#include "game/unit_type.h"
#include "game/unit_data.h"
#include "gameui/view_input.h"
#include "platform/input/game_keys.h"
#include "gameui/draw2d/clip_rect.h"
#include "gameui/draw2d/draw_locks.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw2d/draw_shapes.h"
#include "gameui/draw2d/draw_target.h"
#include "gameui/draw2d/gui_colours.h"
#include "gameui/overlay/hex_quads.h"
#include "gameui/overlay/overlay_arcs.h"
#include "gameui/overlay/overlay_line_batch.h"
#include "gameui/overlay/overlay_lines.h"
#include "gameui/overlay/polar_line.h"
#include "gameui/viewport/viewport_3d.h"
#include "script/script_vm.h"
#include "gameui/screen_interface.h"
#include "gameui/hud/game_screen_gui.h"
#include "host/display/surface.h"
#include "render/framework/d3d_app.h"
#include "render/framework/display_flags.h"
#include "render/math/matrix_builders.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"

namespace velmora {

namespace {

// The message display's first line, inside the view's top left (below the
// full-screen view's heading tape).
constexpr int32_t kMessageInset = 4;
constexpr int32_t kMessageTop = 24;
constexpr int kMessageOutlineInk = 0;

void DrawQueuedLines() {
    OverlayLineList& list = QueuedOverlayLines;
    if (OverlaysUseHardware()) {
        if (TheOverlayLineBatch)
            for (int32_t i = 0; i < list.count; ++i)
                TheOverlayLineBatch->AddLine(list.lines[i].from, list.lines[i].to, list.lines[i].colour);
    } else if (DrawPrimitiveTable.DrawLineZ) {
        // Queued lines are already in world space, so the frame matrix is the identity and one
        // screen matrix serves the whole list.
        const Matrix4 toScreen = OverlayFrame(kIdentityMatrix4);
        const ScreenViewport viewport = OverlayScreenViewport();
        for (int32_t i = 0; i < list.count; ++i) {
            int32_t a[3], b[3];
            ProjectToScreen(toScreen, list.lines[i].from, a, viewport);
            ProjectToScreen(toScreen, list.lines[i].to, b, viewport);
            // Both ends need a depth above 0; a line with only one such end is left out whole.
            if (a[2] > 0 && b[2] > 0)
                DrawPrimitiveTable.DrawLineZ(a[0], a[1], a[2], b[0], b[1], b[2], list.lines[i].colour, ViewClip);
        }
    }
    // The list is emptied even when there was no batch or draw routine to take the lines, so they
    // do not pile up into the next frame.
    list.count = 0;
}

void CopySeparateTarget() {
    D3DAppInfo* info = D3DAppGetInfo();
    // When the render target is the back buffer itself, the overlays are already in place and no
    // copy is needed.
    if (!SeparateRenderTarget || !info || !info->backBuffer || !info->renderTarget ||
        info->renderTarget == info->backBuffer)
        return;
    const DisplayRect src{ViewRect.x, ViewRect.y, ViewRect.x + ViewRect.width, ViewRect.y + ViewRect.height};
    const ClipRect d = ViewDestinationRect();
    const DisplayRect dst{d.left, d.top, d.right, d.bottom};
    info->backBuffer->Blt(&dst, info->renderTarget, &src, DDBLT_WAIT, nullptr);
}

}  // namespace

void DrawPlacementPreviewOverlay() {
    Fort* fort = FollowedFort();
    if (!fort || !TheViewInput.cell.InGrid()) return;
    const uint32_t category = CurrentPlayerView->currentCategory;
    // The category indexes selectedTypes, so it is checked before the lookup.
    if (category >= 7) return;
    const UnitType* type = UnitTypeAt(int(CurrentPlayerView->selectedTypes[category]));
    if (!type) return;
    DrawPlacementOverlay(fort, TheViewInput.cell, int(CurrentPlayerView->facing), type, 0);
}

void DrawWorldOverlays() {
    // Ageing comes before the display checks, so effects still run out in a game with nothing to
    // draw on.
    AgeLineEffects(int32_t(TheGameClock.ticks));
    const bool hardware = OverlaysUseHardware();
    D3DAppInfo* display = D3DAppGetInfo();
    if (!hardware && (!display || !display->renderTarget || !display->zBuffer)) {
        // No display to draw on (a game run without one): nothing is drawn.
        QueuedOverlayLines.count = 0;
        return;
    }
    // This comes before any drawing: hardware lines gather in the batch until Draw, and software
    // lines are written into the locked targets.
    if (hardware) {
        if (TheOverlayLineBatch) TheOverlayLineBatch->Reset();
    } else if (!LockRenderTargets()) {
        return;  // reported; the program is ending
    }
    Fort* fort = FollowedFort();
    if (fort && (fort->effectiveFlags & kFortViewInput)) {
        CountSelectedUnits();  // draws the arcs of the selected units
        const uint32_t mode = CurrentPlayerView->viewMode;
        // The preview needs both placement mode and a pointer code for placing a unit; an invalid
        // spot still shows it.
        if (mode == 3 &&
            (TheViewInput.code == kContextUnitPlaceValid || TheViewInput.code == kContextUnitPlaceInvalid))
            DrawPlacementPreviewOverlay();
        if (mode != 0) DrawFortRing(fort);
    }
    // The flush follows the fortress overlays so that lines they queue appear in this frame, and
    // it must come before the batch is drawn or the targets are unlocked.
    DrawQueuedLines();
    if (hardware) {
        D3DAppInfo* info = D3DAppGetInfo();
        if (TheOverlayLineBatch && info) TheOverlayLineBatch->Draw(info->device);
    } else {
        UnlockRenderTargets();
    }
    // The copy waits until the targets are unlocked, since DirectDraw does not blit a locked
    // surface.
    CopySeparateTarget();
}

void DrawBackBufferOverlays() {
    const bool drag =
        CurrentPlayerView && CurrentPlayerView->viewMode == 0 && TheViewInput.dragState == kDragRectangle;
    // This is asked during a drag too, because the call also takes down a message panel whose time
    // is over.
    const bool messages = MessageDisplayShown();
    if (!drag && !messages) return;
    D3DAppInfo* info = D3DAppGetInfo();
    Surface* back = info ? info->backBuffer : nullptr;
    SurfaceDesc desc;
    if (!back || Failed(LockGuiSurface(back, &desc))) return;
    AttachDrawTarget(desc.surface, desc.pitch, desc.width, desc.height);
    if (drag) {
        const int32_t x0 = TheViewInput.dragStart[0], y0 = TheViewInput.dragStart[1];
        const int32_t x1 = GameMousePos.x.load(), y1 = GameMousePos.y.load();
        const int32_t left = x0 < x1 ? x0 : x1, top = y0 < y1 ? y0 : y1;
        // Both end pixels count: a drag between x 10 and x 14, in either direction, gives left 10
        // and width 5, and a drag that has not moved gives a 1 by 1 frame.
        const int32_t width = (x0 < x1 ? x1 - x0 : x0 - x1) + 1, height = (y0 < y1 ? y1 - y0 : y0 - y1) + 1;
        DrawFrameRect(left, top, width, height, GuiColours[1], ViewClip);
    }
    if (messages) {
        const ClipRect view = ViewDestinationRect();
        // Over the moving picture of the world each line stands in a rim of
        // the interface's ink: the haze's white sky is as light as the
        // lines' own colours, the night's black as dark as the ink, and the
        // rim keeps the words apart from either.
        DrawMessageRing(MissionMachine, int16_t(view.left + kMessageInset), int16_t(view.top + kMessageTop),
                        GuiColours[kMessageOutlineInk]);
    }
    back->Unlock();
    DetachDrawTargets();
}

bool MessageDisplayShown() {
    GameScreenGui* gui = TheGameScreenGui;
    if (!gui || !gui->messagePanelShown || !MissionMachine) return false;
    // Shown until its hide time: a new line moves the time on.
    if (int32_t(GameClockNow() - gui->messageHideTime) >= 0) {
        // Testing the sign of the difference, not comparing the two times, keeps the order right
        // when a 32-bit clock wraps: 5 less 0xFFFFFFFB is 10, so the time is over.
        gui->messagePanelShown = 0;
        return false;
    }
    return true;
}

}  // namespace velmora
