/*
 * Manages the radar display object and turns world points into face and screen pixels.
 * WorldToRadar centres a point on the followed fortress, scales it and turns it with the view
 * heading; InsideRadar tests the result against the face sprite, and ToScreen adds the face's
 * position. The scale depends on effectiveRange, so SetZoomState has to follow a change of zoom or
 * of the fortress's extended radar; ZoomOut and ZoomIn call it themselves.
 */
#include <cmath>
#include <new>

#include "fort/fort.h"
#include "game/player_view.h"
#include "gameui/art/gui_sheet.h"
#include "gameui/gui_layout.h"
#include "gameui/radar/radar.h"
#include "platform/trig/fast_trig.h"

namespace velmora {

RadarDisplay* TheRadarDisplay = nullptr;

namespace {
const GuiSprite* FaceSprite(int32_t index) {
    if (!CurrentGuiSprites.main || index < 0 || index >= kMainSpriteCount) return nullptr;
    return &CurrentGuiSprites.main[index];
}
}  // namespace

RadarDisplay::RadarDisplay() {
    if (const GuiSprite* face = FaceSprite(faceSprite)) {
        faceX = face->x;
        faceY = face->y;
        halfWidth = face->width / 2;
        halfHeight = face->height / 2;
    }
    // 0.00125 is 1 / 800, the start range: a face 200 pixels wide gets 100 / 800 = 0.125 pixels
    // per world unit.
    scale = float(halfWidth) * 0.00125f;
}

void RadarDisplay::SetZoomState(int force) {
    const Fort* fort = FollowedFort();
    if (!fort) return;
    if (!fort->extendedRadar) {
        // Recomputed only when the extended state flips, unless forced; the zoom steps force it
        // because they change the range without a flip.
        if (extended || force) {
            extended = 0;
            effectiveRange = zoomRange;
            scale = float(halfWidth) / float(effectiveRange);
        }
    } else if (!extended || force) {
        extended = 1;
        // Half as far again: 800 becomes 1200, and the largest range, 1600, becomes 2400.
        effectiveRange = int16_t(zoomRange + zoomRange / 2);
        scale = float(halfWidth) / float(effectiveRange);
    }
}

int RadarDisplay::ZoomOut() {
    if (zoomRange >= kRadarMaxRange) return 0;
    zoomRange = int16_t(zoomRange * 2 > kRadarMaxRange ? kRadarMaxRange : zoomRange * 2);
    SetZoomState(1);
    return 1;
}

int RadarDisplay::ZoomIn() {
    if (zoomRange <= kRadarMinRange) return 0;
    zoomRange = int16_t(zoomRange / 2 < kRadarMinRange ? kRadarMinRange : zoomRange / 2);
    SetZoomState(1);
    return 1;
}

int32_t RoundToInt(float f) { return f > 0.0f ? int32_t(f + 0.5f) : int32_t(f - 0.5f); }

void RadarDisplay::WorldToRadar(float x, float z, int32_t* outX, int32_t* outY) const {
    const Fort* fort = FollowedFort();
    const float fx = fort ? fort->x : 0.0f, fz = fort ? fort->z : 0.0f;
    const float h = CurrentPlayerView ? CurrentPlayerView->cameraAngles[1] : 0.0f;
    // cos(h - pi/2) equals sin(h), so FastCos serves for both.
    const float c = FastCos(h), s = FastCos(h - kPi * 0.5f);
    const float dx = (x - fx) * scale;
    // Pixel rows grow downward, so z is negated: at heading 0 a larger z lies higher on the face.
    const float dz = -(z - fz) * scale;
    *outX = RoundToInt(c * dx + s * dz) + halfWidth;
    *outY = RoundToInt(c * dz - s * dx) + halfHeight;
}

void RadarDisplay::ToScreen(int32_t dx, int32_t dy, int32_t* outX, int32_t* outY) const {
    *outX = faceX + dx;
    *outY = faceY + dy;
}

bool RadarDisplay::InsideRadar(int32_t x, int32_t y) const {
    const GuiSprite* face = FaceSprite(faceSprite);
    if (!face || x < 0 || y < 0 || x >= face->width || y >= face->height || !face->sheet) return false;
    const GuiSheet& sheet = *face->sheet;
    const int32_t sx = face->sheetX + x, sy = face->sheetY + y;
    if (sx < 0 || sy < 0 || sx >= sheet.width || sy >= sheet.height) return false;
    const size_t i = size_t(sy) * size_t(sheet.width) + size_t(sx);
    // Value 0 is the transparent pixel in either depth; a sheet with neither kind of pixels counts
    // as outside.
    if (sheet.HasPixels8()) return sheet.pixels[i] != 0;
    if (sheet.HasPixels16()) return sheet.pixels16[i] != 0;
    return false;
}

void CreateRadarDisplay() {
    // Deletes an earlier display first, so a repeated call does not leak it. If the allocation
    // fails the pointer is null and RadarRange falls back to the start range.
    DestroyRadarDisplay();
    TheRadarDisplay = new (std::nothrow) RadarDisplay;
}

// Gives the chosen zoom range, not effectiveRange, so extended radar does not lengthen it.
int32_t RadarRange() { return TheRadarDisplay ? TheRadarDisplay->zoomRange : kRadarStartRange; }

void DestroyRadarDisplay() {
    delete TheRadarDisplay;
    TheRadarDisplay = nullptr;
}

}  // namespace velmora
