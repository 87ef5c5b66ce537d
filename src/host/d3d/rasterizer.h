// Scan conversion of screen-space triangles, lines and points into a colour
// target and an optional 16-bit depth buffer.
//
// Triangles are walked with 16.16 fixed-point edges; attributes come from
// per-triangle plane gradients, stepped in fixed point per pixel (colour,
// depth). Texture coordinates are perspective-correct: exact every 16
// pixels, stepped in fixed point in between. The row loop and its spans are
// one template specialised on target depth, texture filter, depth mode and
// whether any of the rarer per-pixel stages (blending, stipple, alpha test,
// fog, specular, unusual depth tests) is on, chosen once per state change,
// so the common paths carry no per-pixel state branches and a triangle's
// rows cost one call. Under the plain depth test a run of pixels is tested
// before any of it is shaded, and the commonest textured spans are shaded
// eight pixels at a time (AVX2, where the processor has it) or four (SSE2),
// with the same integer arithmetic lane by lane.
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
    // Shades with the widest lanes the processor has.
    Rasterizer();
    // Shades at most mostLanes pixels at a time (8, or else 4), where the
    // processor allows; every width draws the same pixels.
    explicit Rasterizer(int mostLanes);
    // The widest lanes this processor and build can shade with: 8 with
    // AVX2, else 4.
    static int WidestLanes();
    int ShadingLanes() const { return lanes_; }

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

    // Everything about a triangle that does not depend on the rows drawn:
    // its vertex order, edges, gradients and the rows it covers within the
    // scissor. Made once under one pipeline and scissor, it can be drawn
    // band by band (by rasterisers with that same pipeline and scissor, on
    // any thread), each band giving exactly the pixels DrawTriangle gives
    // for those rows.
    //
    // The bands read a set-up once each, often on another thread than the
    // one that wrote it, so the fields every span reads come first and the
    // rarer stages' (specular and fog) last, on a cache line of their own
    // that the common spans never touch; they are written only for
    // pipelines that read them.
    struct alignas(64) TriangleSetup {
        bool drawable = false;
        bool midLeft = false;
        int32_t yTop = 0, yMid = 0, yBottom = 0;
        uint32_t longX = 0, longStep = 0;    // 16.16 at row yTop
        uint32_t upperX = 0, upperStep = 0;  // at row yTop (used while y < yMid)
        uint32_t lowerX = 0, lowerStep = 0;  // at row lowerRow
        int32_t lowerRow = 0;
        float x0 = 0, y0 = 0;  // the top vertex, from which attributes are reckoned
        // Red, green, blue and alpha each side by side (the spans reckon
        // them together).
        float r0 = 0, g0 = 0, b0 = 0, a0 = 0;
        float drx = 0, dgx = 0, dbx = 0, dax = 0, dry = 0, dgy = 0, dby = 0, day = 0;
        float uw0 = 0, vw0 = 0, ow0 = 0;
        float duwx = 0, duwy = 0, dvwx = 0, dvwy = 0, dowx = 0, dowy = 0;
        double z0 = 0, dzx = 0, dzy = 0;
        // The steps from one pixel to the next, in fixed point (16.16;
        // depth 32.32).
        uint32_t stepR = 0, stepG = 0, stepB = 0, stepA = 0;
        uint64_t stepZ = 0;
        // The rarer stages' values, gradients and steps.
        alignas(64) float sr0 = 0, sg0 = 0, sb0 = 0, f0 = 0;
        float dsrx = 0, dsry = 0, dsgx = 0, dsgy = 0, dsbx = 0, dsby = 0, dfx = 0, dfy = 0;
        uint32_t stepSr = 0, stepSg = 0, stepSb = 0, stepF = 0;
    };
    // Set-up under the current pipeline and scissor (not the band).
    void SetUpTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                       TriangleSetup& out) const;
    // Draws the rows of the set-up triangle within the band.
    void DrawSetUpTriangle(const TriangleSetup& t);
    // Lines include both end pixels; neither lines nor points are textured.
    void DrawLine(const RasterVertex& a, const RasterVertex& b);
    void DrawPoint(const RasterVertex& p);

    // Pixels scan-converted so far (including those failing the depth test).
    uint64_t PixelsWritten() const { return pixelsWritten_; }
    const RasterTarget& Target() const { return color_; }
    // Times the pixel-format tables were built: once per format met, not
    // per target set.
    uint64_t FormatTableBuilds() const { return formatTableBuilds_; }

    // Conversions between 8-bit channels and the 16-bit target format.
    struct FormatTables {
        uint16_t pack[3][256];    // channel value -> its bits in the pixel
        uint8_t expand[3][256];   // channel field -> 8-bit value
        uint32_t mask[3];
        uint8_t shift[3];
        uint8_t bits[3];  // the channel's width, at most 8: pack[c][v] is ((v >> (8 - bits)) << shift) & mask
    };
    struct Context;  // inner-loop data, defined in the implementation
    // Draws the rows [yFirst, yBottom) of a set-up triangle; returns the
    // pixels scan-converted.
    using SpanFunction = uint64_t (*)(const Context&, const TriangleSetup&, int32_t yFirst, int32_t yBottom);

private:
    void ChooseSpanFunction();
    // Whether the rarer stages read specular and fog.
    bool HasExtras() const { return pipe_.blend || pipe_.stipple || pipe_.alphaTest || pipe_.fog || pipe_.specular; }
    void ShadePixel(int32_t x, int32_t y, float z, const float* colour);

    RasterTarget color_{};
    DepthTarget depth_{};
    bool hasDepth_ = false;
    int32_t clipL_ = 0, clipT_ = 0, clipR_ = 0, clipB_ = 0;
    int32_t scL_ = 0, scT_ = 0, scR_ = 0, scB_ = 0;
    int32_t bandT_ = INT32_MIN, bandB_ = INT32_MAX;
    PixelPipeline pipe_{};
    int lanes_ = 4;
    SpanFunction span_ = nullptr;
    bool needColour_ = true, needAlpha_ = true;  // what span_ reads of the vertex colours
    FormatTables formatTables_{};
    bool tablesBuilt_ = false;
    uint64_t formatTableBuilds_ = 0;
    uint64_t pixelsWritten_ = 0;
};

}  // namespace velmora
