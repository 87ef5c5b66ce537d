#include "gameui/hud/game_screen_gui.h"

#include <algorithm>
#include <cstring>

#include "game/app_state.h"
#include "editor/world_editor_state.h"
#include "fort/fort.h"
#include "frontend/builder_screen_mode.h"
#include "frontend/mission_map_state.h"
#include "frontend/score_screen.h"
#include "game/camera_requests.h"
#include "game/fort_parking.h"
#include "gameui/view_size_state.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "gameui/art/gui_sprite.h"
#include "gameui/draw2d/clip_rect.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/gui_layout.h"
#include "gameui/viewport/viewport_3d.h"
#include "gui/gui_screens.h"
#include "platform/base/byte_io.h"
#include "render/framework/d3d_app.h"
#include "render/framework/display_flags.h"
#include "render/framework/scene_values.h"
#include "platform/base/trunc_to_int.h"

namespace velmora {

// The one screen manager: every panel, tree item and sprite copy reports
// its rectangles to it without a context.
GameScreenGui* TheGameScreenGui = nullptr;

namespace {

// Whether the display shows frames through a two-page flip chain: each
// page then needs every change copied into it.
bool PageFlipping() {
    const D3DAppInfo* info = D3DAppGetInfo();
    return info && info->backBufferFlips != 0;
}

// The area a copy to the back buffer may touch: the smaller of the back
// buffer and the interface surface.
ClipRect CopyableArea(const D3DAppInfo& info) {
    SurfaceDesc back, gui;
    if (Failed(info.backBuffer->GetSurfaceDesc(&back)) || Failed(info.guiSurface->GetSurfaceDesc(&gui))) return {};
    return ClipRect{0, 0, std::min(back.width, gui.width), std::min(back.height, gui.height)};
}

// Copies the rectangles, last to first, from the interface surface to the
// back buffer. Each is clipped to the screen first: the surface refuses a
// rectangle that passes its edge, and the area would never be repaired.
void CopyToBackBuffer(const DirtyRect* list, int32_t count) {
    D3DAppInfo* info = D3DAppGetInfo();
    if (!info || !info->backBuffer || !info->guiSurface || count <= 0) return;
    const ClipRect screen = CopyableArea(*info);
    for (int32_t i = count - 1; i >= 0; --i) {
        const DirtyRect& r = list[i];
        const ClipRect c = IntersectClip(ClipRect{r.x, r.y, r.x + r.width, r.y + r.height}, screen);
        if (c.right <= c.left || c.bottom <= c.top) continue;
        const DisplayRect rect{c.left, c.top, c.right, c.bottom};
        // A failed copy leaves the old picture for one frame; nothing to report.
        (void)info->backBuffer->Blt(&rect, info->guiSurface, &rect, DDBLT_WAIT, nullptr);
    }
}

}  // namespace

bool HudBuilderTreeMode() { return BuilderTreeMode(); }

GameScreenGui::GameScreenGui() {
    fullRedraw = 1;
    treeBackgroundRedraw = 1;
    previousPanelList = panelBufferA;
    panelList = panelBufferB;
    restoreList = restoreBufferA;
    previousRestoreList = restoreBufferB;
    // Goals reached and fortresses destroyed show on the objectives panel.
    RedrawObjectivesPanelHook = [] {
        if (TheGameScreenGui) TheGameScreenGui->goalsRedrawRequest = 1;
    };
}

GameScreenGui::~GameScreenGui() = default;

void GameScreenGui::InvalidateAll() {
    fullRedraw = 1;
    treeBackgroundRedraw = 1;
    previousPanelCount = 0;
    previousRestoreCount = 0;
}

void GameScreenGui::RefreshInfoPanel() { goalsRedrawRequest = 1; }

int32_t GameScreenGui::RefreshIfShowing(int32_t page) {
    if (page == goalsPageShown) goalsRedrawRequest = 1;
    return goalsPageShown;
}

void GameScreenGui::RequestGoalsPage(int32_t page, uint32_t notBefore) {
    goalsPageRequested = page;
    goalsPageRequestTime = notBefore;
}

void GameScreenGui::CheckScreenState() {
    int32_t bits = 0;
    if (HudBuilderTreeMode()) {
        // The builder's tree screen is redrawn whole every frame; it adds
        // no panel bits of its own.
        InvalidateAll();
    } else if (BuilderFlag && BuilderTestDrive) {
        bits = kScreenTestDrive;
    } else {
        if (MissionMapPanelOpen) bits |= kScreenMissionMap;
        if (GridDeviceIsOpenInGame()) bits |= kScreenGridDevice;
        if (PlayerFortParked()) bits |= kScreenPendingReset;
    }
    if (CameraCommandMode() == 0) bits |= kScreenSelectionMode;
    if (Fort* fort = FollowedFort()) {
        bits |= kScreenFollowsFort;
        if (fort->effectiveFlags & kFortFlagWorldMarkers) bits |= kScreenFortMarkers;
    }
    if (bits != screenStateBits) {
        screenStateBits = bits;
        InvalidateAll();
    }
}

void GameScreenGui::CheckViewSize() {
    CheckScreenState();
    // The requests come from the view-size keys, the command buttons, the
    // build view and the world editor; the player view reads the applied
    // size and mode back from the same record. A request whose current
    // values were set apart from it (the editor's entry and leaving) asks
    // for the resize even when it matches what is applied.
    ViewSizeState& v = TheViewSizeState;
    const bool changed = v.requestedStep != appliedViewSizeStep || v.requestedMode != appliedViewMode;
    const bool forced = v.requestedStep != v.sizeStep || v.requestedMode != v.currentMode;
    if (changed || forced) {
        appliedViewSizeStep = v.requestedStep;
        appliedViewMode = v.requestedMode;
        v.currentMode = appliedViewMode;
        v.sizeStep = appliedViewSizeStep;
        ResizeViewport3D(appliedViewSizeStep, appliedViewMode);
        InvalidateAll();
        if (CurrentPlayerView) CurrentPlayerView->LeaveBuildView();
    }
    if (!SeparateRenderTarget) return;
    // The divisors the keys asked for take effect here, where the view is
    // laid out again for them.
    RenderTargetState& target = TheRenderTarget;
    for (int i = 0; i < 2; ++i)
        if (target.requested[i] >= 1 && target.requested[i] <= 8) target.divisor[i] = target.requested[i];
    if (target.divisor[0] != appliedDivisorHorizontal || target.divisor[1] != appliedDivisorVertical) {
        appliedDivisorHorizontal = target.divisor[0];
        appliedDivisorVertical = target.divisor[1];
        ResizeViewport3D(appliedViewSizeStep, appliedViewMode);
        InvalidateAll();
    }
}

void GameScreenGui::UpdateOreRockCrystal() {
    panelMask &= ~uint32_t(kMaskOre | kMaskRock | kMaskCrystal);
    if (appliedViewMode != 0 || HudBuilderTreeMode()) return;
    if (fullRedraw) panelMask |= kMaskOre | kMaskRock | kMaskCrystal;
    const Fort* fort = FollowedFort();
    if (!fort) return;
    const int32_t values[3] = {SaturateToInt(fort->ore), SaturateToInt(fort->rock), SaturateToInt(fort->crystal)};
    int32_t* shown[3] = {&shownOre, &shownRock, &shownCrystal};
    for (int i = 0; i < 3; ++i) {
        if (values[i] == *shown[i]) continue;
        *shown[i] = values[i];
        panelMask |= 1u << i;
    }
}

namespace {

// The 3D view's rectangle: drawn anew every frame, so a list that collapses
// to its bounding box leaves it out as the frame's own cut does.
DirtyRect ViewHole() {
    const ClipRect view = ViewDestinationRect();
    return DirtyRect{view.left, view.top, view.right - view.left, view.bottom - view.top};
}

}  // namespace

int32_t GameScreenGui::MergeDirtyRects(DirtyRect* a, int32_t n, DirtyRect* b, int32_t m, const DirtyRect** result) {
    const DirtyRect hole = ViewHole();
    return velmora::MergeDirtyRects(a, n, b, m, scratch, kScratchListCapacity, result, &hole);
}

void GameScreenGui::AddDirtyRect(const DirtyRect& rect, int list, int merge) {
    if (list != kPanelList && list != kRestoreList) return;
    DirtyRect r = rect;
    if (InGameDrawFlagA) {
        // The hardware path copies from even columns with even widths only.
        if (r.x & 1) r.x -= 1, r.width += 1;
        if (r.width & 1) r.width += 1;
    }
    DirtyRect* target = list == kPanelList ? panelList : restoreList;
    int32_t& count = list == kPanelList ? panelCount : restoreCount;
    const int32_t capacity = list == kPanelList ? kPanelListCapacity : kRestoreListCapacity;
    const DirtyRect hole = ViewHole();
    if (!merge) {
        if (count < capacity) {
            target[count++] = r;
        } else {
            // Full: the list becomes its bounding box around the view.
            const int32_t n = CollapseDirtyRects(target, count, &r, 1, &hole, scratch, capacity);
            std::copy(scratch, scratch + n, target);
            count = n;
        }
        return;
    }
    const DirtyRect* result = nullptr;
    int32_t n = velmora::MergeDirtyRects(target, count, &r, 1, scratch, capacity, &result, &hole);
    if (n > capacity) {
        n = CollapseDirtyRects(target, count, &r, 1, &hole, scratch, capacity);
        std::copy(scratch, scratch + n, target);
    } else if (result != target) {
        std::copy(result, result + n, target);
    }
    count = n;
}

void GameScreenGui::AddRect(int32_t x, int32_t y, int32_t width, int32_t height, int list, int merge) {
    AddDirtyRect(DirtyRect{x, y, width, height}, list, merge);
}

void GameScreenGui::AddSpriteRect(const GuiSprite& sprite, int list, int merge) {
    AddDirtyRect(DirtyRect{sprite.x - sprite.hotX, sprite.y - sprite.hotY, sprite.width, sprite.height}, list, merge);
}

void GameScreenGui::DrawSpriteAndAdd(const GuiSprite& sprite, const ClipRect& clip, int flags, int list, int merge) {
    DrawSpriteAtAndAdd(sprite.x, sprite.y, sprite, clip, flags, list, merge);
}

void GameScreenGui::DrawSpriteAtAndAdd(int32_t x, int32_t y, const GuiSprite& sprite, const ClipRect& clip, int flags,
                                       int list, int merge) {
    if (DrawPrimitiveTable.BlitSprite) DrawPrimitiveTable.BlitSprite(x, y, sprite, clip, flags);
    if (list) AddDirtyRect(DirtyRect{x - sprite.hotX, y - sprite.hotY, sprite.width, sprite.height}, list, merge);
}

void GameScreenGui::DrawSpritePiece(const GuiSprite& sprite, int32_t x, int32_t y, int32_t width, int32_t height,
                                    int list) {
    const int32_t left = sprite.x - sprite.hotX, top = sprite.y - sprite.hotY;
    const int32_t x0 = std::max(x, left), y0 = std::max(y, top);
    const int32_t x1 = std::min(x + width, left + sprite.width), y1 = std::min(y + height, top + sprite.height);
    if (x1 <= x0 || y1 <= y0) return;
    GuiSprite piece = sprite;
    piece.sheetX = int16_t(sprite.sheetX + (x0 - left));
    piece.sheetY = int16_t(sprite.sheetY + (y0 - top));
    piece.width = int16_t(x1 - x0);
    piece.height = int16_t(y1 - y0);
    DrawSpriteAtAndAdd(x0 + sprite.hotX, y0 + sprite.hotY, piece, FullScreenClip, 0, list, 1);
}

void GameScreenGui::SubtractDirtyRect(int list, const DirtyRect& rect) {
    if (list == kPanelList)
        panelCount = velmora::SubtractDirtyRect(panelList, panelCount, kPanelListCapacity, rect, scratch,
                                                kScratchListCapacity);
    else if (list == kRestoreList)
        restoreCount = velmora::SubtractDirtyRect(restoreList, restoreCount, kRestoreListCapacity, rect, scratch,
                                                  kScratchListCapacity);
}

void GameScreenGui::FlushDirtyRects() {
    if (PageFlipping()) {
        // The back buffer is the page shown two frames ago: it lacks this
        // frame's changes and the last frame's.
        const DirtyRect* merged = nullptr;
        const int32_t n = MergeDirtyRects(panelList, panelCount, previousPanelList, previousPanelCount, &merged);
        CopyToBackBuffer(merged, n);
    } else {
        CopyToBackBuffer(panelList, panelCount);
    }
    CopyToBackBuffer(restoreList, restoreCount);
    restoreCount = 0;
}

void GameScreenGui::EndFrame() {
    // The 3D view is drawn anew every frame: nothing is restored over it.
    const ClipRect view = ViewDestinationRect();
    SubtractDirtyRect(kRestoreList, DirtyRect{view.left, view.top, view.right - view.left, view.bottom - view.top});
    if (PageFlipping()) {
        std::swap(panelList, previousPanelList);
        previousPanelCount = panelCount;
        std::swap(restoreList, previousRestoreList);
        std::swap(restoreCount, previousRestoreCount);
    }
    fullRedraw = 0;
    treeBackgroundRedraw = 0;
}

void GameScreenGui::SaveBlock(ByteWriter& writer) const {
    const int32_t words[kHudSavedWords] = {
        shownOre, shownRock, shownCrystal, radarHalfFrame, radarOpenCountdown, tapeScroll, tapeFortMarker,
        tapeNavMarker, tapeNavKind, tapeTargetMarker, tapeTargetSprite, tapeHalfFrame, shownSpeed,
        shownWindStrength, shownWindDirection, windSoundPlaying, speedHalfFrame, windHalfFrame, goalsRedrawRequest,
        infoPanelMode, infoValues[0], infoValues[1], infoValues[2], infoValues[3], infoUnitId, infoFortEntryId,
        infoEntryId, infoWorldObjectId, infoRemoveUnitId, affordability, shownSelectionId, screenStateBits};
    for (int32_t w : words) writer.I32(w);
    writer.Zeros(size_t(kHudSaveBlockWords - kHudSavedWords) * 4);
}

bool GameScreenGui::LoadBlock(ByteReader& reader) {
    if (reader.Remaining() < size_t(kHudSaveBlockWords) * 4) return false;
    int32_t* fields[kHudSavedWords] = {
        &shownOre, &shownRock, &shownCrystal, &radarHalfFrame, &radarOpenCountdown, &tapeScroll, &tapeFortMarker,
        &tapeNavMarker, &tapeNavKind, &tapeTargetMarker, &tapeTargetSprite, &tapeHalfFrame, &shownSpeed,
        &shownWindStrength, &shownWindDirection, &windSoundPlaying, &speedHalfFrame, &windHalfFrame,
        &goalsRedrawRequest, &infoPanelMode, &infoValues[0], &infoValues[1], &infoValues[2], &infoValues[3],
        &infoUnitId, &infoFortEntryId, &infoEntryId, &infoWorldObjectId, &infoRemoveUnitId, &affordability,
        &shownSelectionId, &screenStateBits};
    for (int32_t* f : fields) *f = reader.I32();
    (void)reader.Bytes(size_t(kHudSaveBlockWords - kHudSavedWords) * 4);
    InvalidateAll();
    return reader.ok();
}

}  // namespace velmora
