/*
 * Prepares three solid fill colours and paints the band above the horizon with one of them each
 * frame. SetUpSkyFills has to run before the first DrawSky, because until then the fill colours
 * are not derived from the display. DrawSky takes the horizon's position from HorizonViewY, turns
 * it into a number of rows with SkyBandRows and blits the chosen fill over them, leaving the
 * horizon in the shared view footprint. AppendSkyInputs records what that drawing depends on, so a
 * change to what DrawSky reads needs a matching change there.
 */
#include "scene/sky/sky.h"

#include <cmath>

#include "game/player_view.h"
#include "gameui/viewport/viewport_3d.h"
#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "host/display/surface.h"
#include "render/fog/fog_controller.h"
#include "scene/footprint/view_footprint.h"
#include "render/framework/current_palette.h"
#include "render/framework/d3d_app.h"
#include "render/material/ground_materials.h"
#include "render/math/view_matrices.h"
#include "render/instance/drawing_inputs.h"
#include "render/math/projection_values.h"
#include "render/palette/world_palette.h"

namespace velmora {

// Globals: prepared once per game start, read by every frame's sky.
BltFx GroundFill;
BltFx SkyFill;
BltFx BlackFill;

// On a 16-bit display each channel loses its low bits and is shifted into place. Ground colour
// 0x00804020 gives 0x8000 | 0x0200 | 0x0004 = 0x8204 in 5-6-5, and 0x4000 | 0x0100 | 0x0004 =
// 0x4104 in 5-5-5. A green mask other than 0x07E0 is taken as 5-5-5.
SkyFillColours ComputeSkyFills(uint32_t groundColour, uint32_t grey, bool palettized, uint32_t greenMask,
                               const PaletteEntry palette[Palette::kEntries]) {
    const uint32_t r = (groundColour >> 16) & 0xFF, g = (groundColour >> 8) & 0xFF, b = groundColour & 0xFF;
    SkyFillColours out;
    if (!palettized) {
        auto pack = [greenMask](uint32_t red, uint32_t green, uint32_t blue) {
            if (greenMask == 0x07E0) return ((red & 0xF8) << 8) | ((green & 0xFC) << 3) | (blue >> 3);
            return ((red & 0xF8) << 7) | ((green & 0xF8) << 2) | (blue >> 3);
        };
        out.ground = pack(r, g, b);
        out.sky = pack(grey, grey, grey);
        out.black = 0;
        return out;
    }
    out.ground = FindNearestPaletteIndex(palette, uint8_t(r), uint8_t(g), uint8_t(b));
    out.sky = FindNearestPaletteIndex(palette, uint8_t(grey), uint8_t(grey), uint8_t(grey));
    // Black is the entry with the smallest sum of squared channels. The start value lies above the
    // largest possible sum, 3 * 255 * 255 = 195075, so entry 0 is taken at first, and the strict
    // comparison keeps the lowest index among equally dark entries.
    uint32_t best = 0, bestSum = ~0u;
    for (uint32_t i = 0; i < uint32_t(Palette::kEntries); ++i) {
        const PaletteEntry& e = palette[i];
        const uint32_t sum = uint32_t(e.red) * e.red + uint32_t(e.green) * e.green + uint32_t(e.blue) * e.blue;
        if (sum < bestSum) bestSum = sum, best = i;
    }
    out.black = best;
    return out;
}

void SetUpSkyFills() {
    GroundFill = BltFx{};
    SkyFill = BltFx{};
    BlackFill = SkyFill;
    D3DAppInfo* info = D3DAppGetInfo();
    uint32_t grey = 255;
    // The haze is pure white unless an RGB device reports table fog in its hardware capabilities,
    // which lowers it to 192. The triangle capabilities are read after the flags say that they are
    // filled in.
    if (info && info->device && info->driver.desc.colorModel == D3DCOLOR_RGB) {
        D3dDeviceDesc hw, sw;
        if (info->device->GetCaps(&hw, &sw) == kD3dOk && (hw.flags & D3DDD_TRICAPS) &&
            (hw.triCaps.rasterCaps & D3DPRASTERCAPS_FOGTABLE))
            grey = 192;
    }
    // 5-6-5 is assumed when there is no render target or its description cannot be read.
    uint32_t greenMask = 0x07E0;
    if (info && info->renderTarget) {
        SurfaceDesc desc;
        if (info->renderTarget->GetSurfaceDesc(&desc) == DD_OK) greenMask = desc.pixelFormat.greenMask;
    }
    const SkyFillColours c = ComputeSkyFills(GroundColour, grey, DisplayPalettized != 0, greenMask, CurrentPalette);
    GroundFill.fillColor = c.ground;
    SkyFill.fillColor = c.sky;
    BlackFill.fillColor = c.black;
    // This has to follow the assignments above, since the border takes the ground's finished pixel
    // value.
    if (info && info->device && !info->driver.hardware)
        info->device->SetRenderState(D3DRENDERSTATE_BORDERCOLOR, GroundFill.fillColor);
}

bool HorizonViewY(const Matrix4& view, const Matrix4& p, const float eye[3], float depth, float* y) {
    const float* m = view.m;
    float a = m[2], b = m[6], c = m[10];
    const float length = std::sqrt(a * a + b * b + c * c);
    // Written as a negated comparison so that a NaN length is refused along with zero.
    if (!(length > 0.0f)) return false;
    a /= length, b /= length, c /= length;
    const float e0 = eye[0], e1 = eye[1], e2 = eye[2], d = depth;
    const float s = (d * c + e2) * c + (d * b + e1) * b + (d * a + e0) * a;
    const float t = e1 * a - e0 * c;
    // Looking straight up or down leaves no horizontal direction.
    const float denominator = -c * c - a * a;
    // The direction has unit length here, so the denominator's size is the squared length of its
    // horizontal part; the limit refuses directions within about a millionth of a radian of
    // vertical.
    if (!(std::fabs(denominator) > 1e-12f)) return false;
    const float x = (t * c - s * a) / denominator;
    // Dividing by the larger of the two horizontal components keeps the divisor away from zero
    // when the view runs along one axis.
    const float z = std::fabs(c) <= std::fabs(a) ? (t + c * x) / a : (s - a * x) / c;
    // The point lies at world height 0, so the matrix's second row (m[4] to m[6]) has nothing to
    // add and is left out.
    const float vx = x * m[0] + z * m[8] + m[12];
    const float vy = x * m[1] + z * m[9] + m[13];
    const float vz = x * m[2] + z * m[10] + m[14];
    const float* q = p.m;
    const float w = vx * q[3] + vy * q[7] + vz * q[11] + q[15];
    const float value = (vx * q[1] + vy * q[5] + vz * q[9] + q[13]) / w;
    // A w of zero ends up here as infinity or NaN. The caller's y is written on success alone.
    if (!std::isfinite(value)) return false;
    *y = value;
    return true;
}

// View y runs from 1 at the top to -1 at the bottom. For 480 rows, y = 0.5 gives 120 + 4 = 124 and
// y = 0 gives 244, while y = -1 gives 484 and is cut to 480.
int32_t SkyBandRows(int32_t viewHeight, float y) {
    const int32_t rows = int32_t(float(viewHeight) * (1.0f - y) * 0.5f) + 4;
    // The band stays inside the view (at y = -1 the four extra rows would
    // paint below it).
    return rows > viewHeight ? viewHeight : rows;
}

void DrawSky() {
    ViewFootprint& footprint = TheViewFootprint;
    // Without a player view the whole rectangle is filled and the footprint's horizon values stay
    // as they were.
    int32_t rows = ViewRect.height;
    if (CurrentPlayerView) {
        float y = 0.0f;
        const float* eye = CurrentPlayerView->eye;
        // The camera's depth constant D, the distance along the viewing
        // direction at which the horizon point is sought, is read as the
        // projection's far distance: the ground is drawn out to the far
        // plane and no farther (its quads beyond it are skipped), so the
        // band ends where the ground ends and the two meet without a gap.
        const float depth = ProjectionFar;
        if (!HorizonViewY(ViewMatrix, ProjectionMatrix, eye, depth, &y) || y < -1.0f || y > 1.0f) {
            footprint.horizonVisible = 0;
            return;
        }
        // The footprint is updated before the target is checked, so it holds this frame's horizon
        // even when there is nothing to paint on.
        footprint.horizonVisible = 1;
        footprint.horizonFraction = y;
        rows = SkyBandRows(ViewRect.height, y);
    }
    D3DAppInfo* info = D3DAppGetInfo();
    if (!info || !info->renderTarget || rows <= 0) return;
    DisplayRect rect{ViewRect.x, ViewRect.y, ViewRect.x + ViewRect.width, ViewRect.y + rows};
    BltFx fx = TheFogSettings.mode == 2 ? SkyFill : BlackFill;
    info->renderTarget->Blt(&rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

void AppendSkyInputs(bool skipped, DrawingInputs& inputs) {
    inputs.Add(uint8_t(skipped));
    inputs.Add(ViewRect.x);
    inputs.Add(ViewRect.y);
    inputs.Add(ViewRect.width);
    inputs.Add(ViewRect.height);
    if (skipped) return;
    // The flag goes in ahead of the optional eye, so a record without a player view differs from
    // one with it.
    inputs.Add(uint8_t(CurrentPlayerView != nullptr));
    if (CurrentPlayerView) inputs.Add(CurrentPlayerView->eye);
    inputs.AddBytes(ViewMatrix.m, sizeof ViewMatrix.m);
    inputs.AddBytes(ProjectionMatrix.m, sizeof ProjectionMatrix.m);
    inputs.Add(ProjectionFar);
    inputs.Add(TheFogSettings.mode);
    inputs.Add(SkyFill.fillColor);
    inputs.Add(BlackFill.fillColor);
}

}  // namespace velmora
