// The unit close-up: the choice of the unit type shown in the HUD's small
// window, and its turning model drawn there after the HUD was copied.
#include <cstdint>

#include "fort/fort.h"
#include "fort/hex_geometry.h"
#include "game/camera_requests.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "gameui/art/gui_sprite.h"
#include "gameui/art/sprite_blitters.h"
#include "gameui/draw2d/clip_rect.h"
#include "gameui/gui_layout.h"
#include "gameui/hud/close_up_view.h"
#include "gameui/hud/game_screen_gui.h"
#include "gameui/overlay/unit_model_marker.h"
#include "gameui/tree/menu_tree_views.h"
#include "gameui/viewport/viewport_3d.h"
#include "host/d3d/host_viewport.h"
#include "render/framework/d3d_app.h"
#include "render/framework/display_flags.h"
#include "render/math/projection_values.h"
#include "render/math/view_matrices.h"
#include "unit/fort_unit.h"
#include "platform/trig/fast_trig.h"

namespace velmora {
namespace {

// Hexes have entries of their own in the unit type table, so the close-up can choose and draw them
// through the same path as units.
constexpr int kHexType = 112;
constexpr int kFortifiedHexType = 113;
constexpr int kDestroyHexType = 114;

// Indices into CurrentGuiSprites.main. Background and cannot-afford mark each come as a pair, one
// for the normal HUD and one for the builder tree.
enum : int {
    kSpriteCloseUpBackground = 12,
    kSpriteBuilderCloseUpBackground = 14,
    kSpriteCannotAfford = 72,
    kSpriteBuilderCannotAfford = 73,
};

// In remove mode: what stands on the hex under the cursor.
const UnitType* RemoveModeType() {
    const Fort* fort = FollowedFort();
    if (!fort) return nullptr;
    const int32_t cx = fort->cursorTarget.cell[0], cy = fort->cursorTarget.cell[1];
    // The range test must precede the cast below: a cell of -1 would become a huge unsigned index
    // into the occupancy array.
    if (cx < 0 || cx > 31 || cy < 0 || cy > 31) return nullptr;
    const HexPos pos{uint32_t(cx), uint32_t(cy)};
    const FortUnit* unit = fort->occupancy[pos.Index()];
    // The command unit and units without a type are passed over, so the hex beneath them decides;
    // a plain hex then gives null and no close-up.
    if (unit && unit != fort->commandUnit && unit->type) return unit->type;
    if (fort->Cell(pos) & kHexFortified) return UnitTypeAt(kFortifiedHexType);
    return nullptr;
}

}  // namespace

void GameScreenGui::UpdateCloseUpUnit() {
    panelMask &= ~uint32_t(kMaskCloseUp);
    // Units are tilted by 60 degrees; the hex modes below replace this with 30.
    float tilt = -kPi / 3.0f;
    if (!HudBuilderTreeMode() && appliedViewMode != 0) {
        // No bit is raised here, but with the type cleared, the next real choice differs from null
        // and sets kMaskCloseUp.
        closeUpType = nullptr;
        return;
    }
    const MenuTreeViewState& tree = TheMenuTreeViews;
    const UnitType* chosen = nullptr;
    switch (CameraCommandMode()) {
        case 0:
            // A single selected unit comes before a single selected entry. With several selected,
            // or none, chosen stays null.
            if (tree.selectedUnitCount == 1 && tree.firstSelectedUnit) chosen = tree.firstSelectedUnit->type;
            else if (tree.selectedEntryCount == 1) chosen = UnitTypeAt(tree.firstEntryTypeIndex);
            break;
        case 1:
            chosen = UnitTypeAt(FortifiedHexToggle() ? kFortifiedHexType : kHexType);
            tilt = -kPi / 6.0f;
            break;
        case 2:
            chosen = UnitTypeAt(kDestroyHexType);
            tilt = -kPi / 6.0f;
            break;
        case 3:
            // A saved game may carry an index outside the table: no
            // close-up then (UnitTypeAt gives null).
            chosen = UnitTypeAt(tree.buildCategoryTypeIndex);
            break;
        case 4:
            chosen = RemoveModeType();
            break;
        default:
            break;
    }
    // Losing the choice counts as a change too, since null differs from the old type. The tilt is
    // stored together with the type it belongs to.
    if (chosen != closeUpType) {
        closeUpType = chosen;
        closeUpTilt = tilt;
        panelMask |= kMaskCloseUp;
    }
}

// Draws in layers, so the order matters: background sprite, model, cannot-afford mark, then the
// frame from the interface surface over all of them. It uses the type and tilt stored by
// UpdateCloseUpUnit and the affordability stored by UpdateInfoPanelMode.
void DrawUnitCloseUp() {
    GameScreenGui* gui = TheGameScreenGui;
    if (!gui || gui->appliedViewMode != 0 || !gui->closeUpType || !CurrentGuiSprites.main) return;
    D3DAppInfo* info = D3DAppGetInfo();
    if (!info || !info->backBuffer) return;
    const bool builderTree = HudBuilderTreeMode();
    const GuiSprite* hud = CurrentGuiSprites.main;
    BlitSpriteAtOwnPos(hud[builderTree ? kSpriteBuilderCloseUpBackground : kSpriteCloseUpBackground], FullScreenClip,
                       1, 0);

    const UnitType* type = gui->closeUpType;
    auto drawModel = [&] {
        // One full turn takes 128 frames: frame 32 gives pi/2, and frame 128 wraps to 0, the same
        // angle as 2 pi, so there is no jump. The modulo also keeps the float small and exact
        // however long the game runs.
        const float spin = float(TheGameClock.frameCount % 128u) * kPi / 64.0f;
        // The model sits on the view axis, so only its distance and the projection decide how
        // large it appears.
        const float position[3] = {0.0f, 0.0f, CloseUpModelDistance(kCloseUpView)};
        const float angles[3] = {gui->closeUpTilt, spin, 0.0f};
        PlaceUnitModelMarker(position, angles, 10.0f * type->scaleRangeFactor, type);
    };
    const D3dViewportData& v = CloseUpViewportData;
    // The close-up's own projection, framing the model in its window (the
    // main view's would show it a pixel or two wide at its distance), on
    // either render path; the main view's is put back after.
    const float centre[2] = {0.0f, 0.0f};
    float scale[2];
    CloseUpProjectionScale(kCloseUpView, float(v.width), float(v.height), scale);
    auto closeUpProjection = [&] {
        // nearZ is passed twice because the third argument is the focal distance and the fourth
        // the near plane, as the main projection's call shows.
        UpdateViewParameters(centre, scale, kCloseUpView.nearZ, kCloseUpView.nearZ, kCloseUpView.farZ);
    };
    auto mainProjection = [] {
        UpdateViewParameters(ProjectionCentre, ProjectionScale, ProjectionFocal, ProjectionNear, ProjectionFar);
    };
    // Without a separate target the model is drawn straight through the close-up viewport. The
    // viewport and projection are both put back, or later 3D drawing would land in the small
    // window.
    if (!SeparateRenderTarget) {
        closeUpProjection();
        ClearCloseUpViewport();
        SetRenderViewport(info->closeUpViewport);
        drawModel();
        SetRenderViewport(info->viewport);
        mainProjection();
    } else if (info->renderTarget) {
        // Blt takes edges, not sizes, so the width and height are added to the origin: x 10 with
        // width 100 gives a right edge of 110.
        const DisplayRect rect{int32_t(v.x), int32_t(v.y), int32_t(v.x + v.width), int32_t(v.y + v.height)};
        BltFx fill;
        // Wipes the window's part of the render target, so that the model's earlier image is not
        // copied along with the new one.
        fill.fillColor = 0;
        (void)info->renderTarget->Blt(&rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fill);
        closeUpProjection();
        ClearCloseUpViewport();
        SetRenderViewport(info->closeUpViewport);
        drawModel();
        mainProjection();
        // The keyed copy skips source pixels that match this key, which lets the background sprite
        // already on the back buffer show around the model.
        ColorKey key;
        (void)info->renderTarget->SetColorKey(DDCKEY_SRCBLT, &key);
        (void)info->backBuffer->Blt(&rect, info->renderTarget, &rect, DDBLT_KEYSRC | DDBLT_WAIT, nullptr);
        SetRenderViewport(info->viewport);
    }

    // Comes after the model so that the mark lies on top of it.
    if (gui->affordability == 0)
        BlitSpriteAtOwnPos(hud[builderTree ? kSpriteBuilderCannotAfford : kSpriteCannotAfford], FullScreenClip, 0, 0);

    if (const GuiLayout* layout = CurrentGuiLayout; layout && info->guiSurface) {
        const int32_t* f = builderTree ? layout->builderCloseUpFrame : layout->closeUpFrame;
        const DisplayRect frame{f[0], f[1], f[2], f[3]};
        // A frame with no width or height, such as one of all zeros, is skipped, and then no
        // restore rectangle is queued either.
        if (frame.right > frame.left && frame.bottom > frame.top) {
            (void)info->backBuffer->Blt(&frame, info->guiSurface, &frame, DDBLT_KEYSRC | DDBLT_WAIT, nullptr);
            // Drawn on the back buffer after the flush: repaired from the
            // interface surface once the close-up goes away.
            gui->AddRect(f[0], f[1], f[2] - f[0], f[3] - f[1], kRestoreList, 1);
        }
    }
}

}  // namespace velmora
