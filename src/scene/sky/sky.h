// The sky: three solid fill colours prepared at world set-up, and the band
// above the horizon painted over the 3D view every frame before the scene.
#pragma once

#include <cstdint>

#include "host/display/palette.h"
#include "host/display/surface_desc.h"

namespace velmora {

class DrawingInputs;
struct Matrix4;

// The fills: the world's ground colour, the light grey of haze, black.
// Their fill colours are pixel values of the display (16-bit packed, or
// palette indices in 8-bit modes).
extern BltFx GroundFill;
extern BltFx SkyFill;
extern BltFx BlackFill;

struct SkyFillColours {
    uint32_t ground = 0;
    uint32_t sky = 0;
    uint32_t black = 0;
};
// The three pixel values for a ground colour 0x00RRGGBB and a grey level:
// packed 5-6-5 (green mask 0x07E0) or 5-5-5 on a 16-bit display, nearest
// palette indices on a palettised one.
SkyFillColours ComputeSkyFills(uint32_t groundColour, uint32_t grey, bool palettized, uint32_t greenMask,
                               const PaletteEntry palette[Palette::kEntries]);
// Fills the three from GroundColour and the current display; on a software
// driver the ground fill also becomes the device's border colour.
void SetUpSkyFills();

// Where the horizon crosses the view: the view's y of the ground point in
// the viewing direction, at `depth` ahead of the eye, on the vertical plane
// of the view. False when there is no such point (looking straight up or
// down, or a degenerate matrix).
bool HorizonViewY(const Matrix4& view, const Matrix4& projection, const float eye[3], float depth, float* y);
// The sky band's height in rows for a horizon at y (view height h):
// trunc(h (1 - y) / 2) + 4, never more than the view.
int32_t SkyBandRows(int32_t viewHeight, float y);
// Paints the band above the horizon (haze: SkyFill, else BlackFill) and sets
// the footprint's horizon flag and fraction.
void DrawSky();
// Adds what DrawSky reads (drawing_inputs.h): the eye, the camera's
// matrices and far distance, the view's rectangle, the fog mode and the
// fills. With skipped, the view is filled black in its place (the view's
// rectangle alone).
void AppendSkyInputs(bool skipped, DrawingInputs& inputs);

}  // namespace velmora
