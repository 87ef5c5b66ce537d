/*
 * Sends a polar line through one function pointer to the software or the hardware routine. Both
 * turn the two ends into points in the matrix's frame with PolarPoint; the first then projects and
 * draws them at once, while the second transforms them and leaves the line in the batch for a
 * later draw. The pointer is also the record of the renderer kind, so the matrix a caller passes
 * must suit the routine selected.
 */
#include "gameui/overlay/polar_line.h"

#include <cmath>

#include "game/projection.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/overlay/overlay_line_batch.h"
#include "gameui/viewport/viewport_3d.h"
#include "platform/trig/fast_trig.h"
#include "render/math/matrix4.h"

namespace velmora {

namespace {

void SoftwarePolarLine(const Matrix4& matrix, const float centre[3], float a, float r, float b, float s,
                       uint8_t colour, const ClipRect& clip) {
    float p[3], q[3];
    PolarPoint(centre, a, r, p);
    PolarPoint(centre, b, s, q);
    const ScreenViewport viewport = OverlayScreenViewport();
    int32_t sp[3], sq[3];
    ProjectToScreen(matrix, p, sp, viewport);
    ProjectToScreen(matrix, q, sq, viewport);
    // A line with either end nearer than depth 1 is dropped whole, not cut at that depth.
    if (sp[2] < 1 || sq[2] < 1 || !DrawPrimitiveTable.DrawLineZ) return;
    DrawPrimitiveTable.DrawLineZ(sp[0], sp[1], sp[2], sq[0], sq[1], sq[2], colour, clip);
}

void HardwarePolarLine(const Matrix4& matrix, const float centre[3], float a, float r, float b, float s,
                       uint8_t colour, const ClipRect&) {
    if (!TheOverlayLineBatch) return;
    float p[3], q[3], wp[3], wq[3];
    PolarPoint(centre, a, r, p);
    PolarPoint(centre, b, s, q);
    TransformPoint(matrix, p, wp);
    TransformPoint(matrix, q, wq);
    TheOverlayLineBatch->AddLine(wp, wq, colour);
}

}  // namespace

PolarLineRoutine DrawPolarLine = SoftwarePolarLine;

void PolarPoint(const float centre[3], float t, float d, float out[3]) {
    // With t = 0 and d = 10 the first sine is -1, so the point is at x + 10 with z unchanged.
    out[0] = centre[0] - std::sin(t - kHalfPi) * d;
    out[1] = centre[1];
    out[2] = centre[2] - std::sin(t) * d;
}

void SelectDrawPolarLine(int hardware) { DrawPolarLine = hardware ? HardwarePolarLine : SoftwarePolarLine; }

bool OverlaysUseHardware() { return DrawPolarLine == HardwarePolarLine; }

ScreenViewport OverlayScreenViewport() {
    return ScreenViewport{int32_t(MainViewportData.x), int32_t(MainViewportData.y), int32_t(MainViewportData.width),
                          int32_t(MainViewportData.height)};
}

}  // namespace velmora
