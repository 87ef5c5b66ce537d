/*
 * Finds the rectangle a unit covers on the screen. UpdateScreenRect first drops a unit too far
 * from the followed fortress, then builds nine points around the unit in its fortress's frame,
 * moves them into the world with the fortress's transform and projects them with the combined
 * matrix. Success returns 1 with the rectangle, and with the side if it was asked for; on the
 * paths that return 0 the caller's outputs are left as they were. The debug switch plots the same
 * projected points, and a failed plot also makes the result 0.
 */
#include "unit/unit_screen_rect.h"

#include <algorithm>
#include <cstdio>

#include "platform/debug/report_error.h"
#include "fort/fort.h"
#include "game/player_view.h"
#include "game/projection.h"
#include "gameui/draw2d/clip_rect.h"
#include "gameui/draw2d/draw_locks.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw2d/draw_target.h"
#include "gameui/draw2d/gui_colours.h"
#include "gameui/view_size_state.h"
#include "host/display/surface.h"
#include "render/display/error_text.h"
#include "render/framework/d3d_app.h"
#include "render/math/projection_values.h"
#include "render/math/view_matrices.h"
#include "unit/cell_list.h"
#include "unit/fort_unit.h"

namespace velmora {

int32_t UnitScreenRectDebug = 0;

namespace {

// Whether the unit's fortress is the followed one or within the view
// distance of it.
bool WithinView(const FortUnit& unit) {
    const Fort* followed = FollowedFort();
    if (!unit.fort || !followed) return false;
    if (unit.fort == followed) return true;
    // Squared lengths are compared, so no root is needed: at a far distance of 100, offsets of 60
    // and 80 give 10000 and just pass. Height plays no part.
    const float dx = unit.fort->x - followed->x, dz = unit.fort->z - followed->z;
    return dx * dx + dz * dz <= ProjectionFar * ProjectionFar;
}

// The debug display: the position, the lower and the upper corners in
// three colours, in the locked 3D picture. False after a failed lock.
bool PlotPoints(const int32_t (*screen)[3]) {
    D3DAppInfo* info = D3DAppGetInfo();
    Surface* target = info ? info->renderTarget : nullptr;
    Surface* depth = info ? info->zBuffer : nullptr;
    SurfaceDesc desc;
    HRESULT hr = LockGuiSurface(target, &desc);
    if (Failed(hr)) {
        ReportError("Lock back buffer failed.\n%s", D3DAppErrorToString(hr));
        return false;
    }
    SurfaceDesc zdesc;
    hr = LockGuiSurface(depth, &zdesc);
    if (Failed(hr)) {
        // The colour surface was locked first, so it must be released before leaving on a failed
        // depth lock.
        if (target) target->Unlock();
        ReportError("Lock z buffer failed.\n%s", D3DAppErrorToString(hr));
        return false;
    }
    AttachDrawTarget(desc.surface, desc.pitch, desc.width, desc.height);
    const ClipRect clip{0, 0, desc.width, desc.height};
    if (DrawPrimitiveTable.DrawPixel) {
        for (int i = 0; i < kUnitScreenRectPoints; ++i) {
            // Relies on the order UnitScreenRectPoints fills: point 0 is the position, 1 to 4 the
            // lower corners, 5 to 8 the upper ones.
            const uint8_t colour = GuiColours[i == 0 ? 0 : (i < 5 ? 1 : 2)];
            DrawPrimitiveTable.DrawPixel(screen[i][0], screen[i][1], colour, clip);
        }
    }
    DetachDrawTargets();
    if (depth) depth->Unlock();
    if (target) target->Unlock();
    return true;
}

}  // namespace

void UnitScreenRectPoints(const FortUnit& unit, float points[kUnitScreenRectPoints][3]) {
    float box[4];  // min x, min z, max x, max z of the hex centres
    bool any = false;
    auto grow = [&](HexPos pos) {
        const HexCentre c = HexCellCentre(pos);
        // The box starts uninitialised, so the first hex sets both ends instead of being compared
        // with them.
        if (!any) {
            box[0] = box[2] = c.x;
            box[1] = box[3] = c.z;
            any = true;
            return;
        }
        box[0] = std::min(box[0], c.x), box[1] = std::min(box[1], c.z);
        box[2] = std::max(box[2], c.x), box[3] = std::max(box[3], c.z);
    };
    if (unit.body)
        for (uint32_t i = 0; i < unit.body->count; ++i) grow(unit.body->At(i));
    // A unit with no body list, or an empty one, is boxed by its own hex.
    if (!any) grow(unit.at);
    box[0] -= HexRadius, box[1] -= HexRadius, box[2] += HexRadius, box[3] += HexRadius;
    const float low = unit.cellPosition[1];
    // A single hex of radius 10 gives a box 20 wide, which then stands 20 high.
    const float high = low + std::max(box[2] - box[0], box[3] - box[1]);
    const float corners[8][3] = {
        {box[0], low, box[1]},  {box[2], low, box[1]},  {box[0], low, box[3]},  {box[2], low, box[3]},
        {box[0], high, box[1]}, {box[2], high, box[1]}, {box[0], high, box[3]}, {box[2], high, box[3]},
    };
    points[0][0] = unit.cellPosition[0];
    points[0][1] = unit.cellPosition[1];
    points[0][2] = unit.cellPosition[2];
    for (int i = 0; i < 8; ++i) std::copy(corners[i], corners[i] + 3, points[i + 1]);
}

int32_t FortUnit::UpdateScreenRect(int32_t rect[4], int32_t* size) {
    if (!WithinView(*this)) return 0;
    ComposeUnitMatrices(this);
    float local[kUnitScreenRectPoints][3];
    UnitScreenRectPoints(*this, local);
    float world[kUnitScreenRectPoints][3];
    for (int i = 0; i < kUnitScreenRectPoints; ++i) TransformPoint(fort->transform, local[i], world[i]);
    const View3DRect& r = TheView3DRect;
    // The view's edges are inclusive: left 0 and right 639 make a width of 640.
    const ScreenViewport viewport{r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1};
    int32_t screen[kUnitScreenRectPoints][3];
    int32_t found[4];
    int32_t side = 0;
    if (!ProjectPointsToRect(CombinedMatrix, world, kUnitScreenRectPoints, viewport, kUnitScreenRectMinSide, found,
                             &side, screen))
        return 0;
    if (UnitScreenRectDebug && !PlotPoints(screen)) return 0;
    std::copy(found, found + 4, rect);
    if (size) *size = side;
    return 1;
}

}  // namespace velmora
