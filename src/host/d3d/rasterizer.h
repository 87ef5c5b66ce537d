// Scan conversion of screen-space triangles, lines and points into a colour
// target and an optional 16-bit depth buffer.
//
// Triangles are walked with 16.16 fixed-point edges; attributes come from
// per-triangle plane gradients, stepped in fixed point per pixel (colour,
// depth). Texture coordinates are perspective-correct: exact every 16
// pixels, stepped in fixed point in between. The inner
// span loop is a template specialised on target depth, texture filter, depth
// mode and whether any of the rarer per-pixel stages (blending, stipple,
// alpha test, fog, specular, unusual depth tests) is on, chosen once per
// state change, so the common paths carry no per-pixel state branches.
#pragma once

#include <climits>
#include <cstdint>

#include "host/d3d/raster_target.h"
#include "host/d3d/texture_image.h"

namespace velmora {

// One vertex in screen space. Colours are 0..255 per channel; fog is the
// fog factor 0..255 (255 = no fog); z is 0..1 (0 nearest).
struct RasterVertex {
    float x = 0, y = 0, z = 0, rhw = 1;
    float r = 0, g = 0, b = 0, a = 0;
    float sr = 0, sg = 0, sb = 0, fog = 255;
    float u = 0, v = 0;
};

// The per-pixel pipeline, as derived from the device's render states.
struct PixelPipeline {
    const TextureImage* texture = nullptr;  // null = untextured
    bool linearFilter = false;
    uint32_t textureBlend = 2;             // D3DTBLEND_*
    bool colorKey = false;                 // colour-key test on the nearest texel
    bool zTest = false;
    bool zWrite = false;
    uint32_t zFunc = 4;                    // D3DCMP_*
    bool blend = false;
    uint32_t srcBlend = 2, destBlend = 1;  // D3DBLEND_*
    bool stipple = false;                  // screen-door transparency
    bool alphaTest = false;
    uint32_t alphaFunc = 8, alphaRef = 0;
    bool fog = false;
    uint32_t fogColor = 0;                 // 0x00RRGGBB
    bool specular = false;
};

class Rasterizer {
public:
    Rasterizer();

    // The depth target may be null (no depth buffer: depth states are ignored).
    void SetTarget(const RasterTarget& color, const DepthTarget* depth);
    // Pixels outside [left, right) x [top, bottom) are never touched; the
    // rectangle is further limited to the targets.
    void SetScissor(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void SetPipeline(const PixelPipeline& pipeline);
    // Only rows in [top, bottom) are drawn; everything else about a
    // primitive (edges, gradients, span starts) is computed exactly as
    // without the band, so drawing the bands of a target one by one gives
    // the very pixels one pass gives.
    void SetBand(int32_t top, int32_t bottom);
    // The rectangle drawing is limited to (scissor within the targets).
    int32_t ScissorTop() const { return scT_; }
    int32_t ScissorBottom() const { return scB_; }

    // Draws a triangle of either winding (culling is the caller's job).
    void DrawTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c);
    // Lines include both end pixels; neither lines nor points are textured.
    void DrawLine(const RasterVertex& a, const RasterVertex& b);
    void DrawPoint(const RasterVertex& p);

    // Pixels scan-converted so far (including those failing the depth test).
    uint64_t PixelsWritten() const { return pixelsWritten_; }
    const RasterTarget& Target() const { return color_; }

    // Conversions between 8-bit channels and the 16-bit target format.
    struct FormatTables {
        uint16_t pack[3][256];    // channel value -> its bits in the pixel
        uint8_t expand[3][256];   // channel field -> 8-bit value
        uint32_t mask[3];
        uint8_t shift[3];
    };
    struct Context;  // inner-loop data, defined in the implementation
    using SpanFunction = void (*)(const Context&, int32_t y, int32_t x0, int32_t x1, const void* start);

private:
    void ChooseSpanFunction();
    void ShadePixel(int32_t x, int32_t y, float z, const float* colour);

    RasterTarget color_{};
    DepthTarget depth_{};
    bool hasDepth_ = false;
    int32_t clipL_ = 0, clipT_ = 0, clipR_ = 0, clipB_ = 0;
    int32_t scL_ = 0, scT_ = 0, scR_ = 0, scB_ = 0;
    int32_t bandT_ = INT32_MIN, bandB_ = INT32_MAX;
    PixelPipeline pipe_{};
    SpanFunction span_ = nullptr;
    bool needColour_ = true, needAlpha_ = true;  // what span_ reads of the vertex colours
    FormatTables formatTables_{};
    uint64_t pixelsWritten_ = 0;
};

}  // namespace velmora
