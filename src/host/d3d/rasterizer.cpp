#include "host/d3d/rasterizer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "host/d3d/d3d_constants.h"
#include "host/d3d/inverse_palette.h"
#include "host/d3d/raster_pixel.h"
#include "host/d3d/raster_spans.h"

namespace velmora {

int Rasterizer::WidestLanes() {
#if VELMORA_RASTER_EIGHT_LANES
    // Asked once: the answer is the processor's and the system's (which
    // must save the wide registers), fixed for the process.
    static const bool kEight = __builtin_cpu_supports("avx2");
    if (kEight) return 8;
#endif
    return 4;
}

Rasterizer::Rasterizer() : Rasterizer(WidestLanes()) {}

Rasterizer::Rasterizer(int mostLanes) : lanes_(mostLanes >= 8 ? std::min(8, WidestLanes()) : 4) {
    ChooseSpanFunction();
}

void Rasterizer::SetTarget(const RasterTarget& color, const DepthTarget* depth) {
    color_ = color;
    hasDepth_ = depth != nullptr && depth->pixels != nullptr;
    depth_ = hasDepth_ ? *depth : DepthTarget{};
    clipL_ = clipT_ = 0;
    clipR_ = color_.pixels ? color_.width : 0;
    clipB_ = color_.pixels ? color_.height : 0;
    if (color_.bitsPerPixel == 8 && color_.palette == nullptr) clipR_ = clipB_ = 0;
    if (color_.bitsPerPixel != 8 && color_.bitsPerPixel != 16) clipR_ = clipB_ = 0;
    if (hasDepth_) {
        clipR_ = std::min(clipR_, depth_.width);
        clipB_ = std::min(clipB_, depth_.height);
    }
    // Packing and unpacking tables of the 16-bit format: a channel value
    // keeps its top bits when packed and replicates them when unpacked.
    // They depend on the channel masks alone, so a target of the format
    // the tables were built for keeps them.
    const uint32_t masks[3] = {color_.redMask & 0xFFFF, color_.greenMask & 0xFFFF, color_.blueMask & 0xFFFF};
    const bool sameFormat = tablesBuilt_ && masks[0] == formatTables_.mask[0] && masks[1] == formatTables_.mask[1] &&
                            masks[2] == formatTables_.mask[2];
    tablesBuilt_ = true;
    if (!sameFormat) ++formatTableBuilds_;
    for (int ch = 0; ch < 3 && !sameFormat; ++ch) {
        const uint32_t mask = masks[ch] & 0xFFFF;
        const int shift = mask ? std::countr_zero(mask) : 0;
        const int bits = std::min(8, std::popcount(mask));
        formatTables_.mask[ch] = mask;
        formatTables_.shift[ch] = uint8_t(shift);
        formatTables_.bits[ch] = uint8_t(bits);
        for (uint32_t v = 0; v < 256; ++v) {
            formatTables_.pack[ch][v] = bits ? uint16_t(((v >> (8 - bits)) << shift) & mask) : 0;
            formatTables_.expand[ch][v] = uint8_t(ExpandPixel16(v << shift, ch == 0 ? mask : 0, ch == 1 ? mask : 0,
                                                                ch == 2 ? mask : 0) >> (8 * (2 - ch)));
        }
    }
    SetScissor(clipL_, clipT_, clipR_, clipB_);
    ChooseSpanFunction();
}

void Rasterizer::SetScissor(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    scL_ = std::max(left, clipL_);
    scT_ = std::max(top, clipT_);
    scR_ = std::min(right, clipR_);
    scB_ = std::min(bottom, clipB_);
}

void Rasterizer::SetBand(int32_t top, int32_t bottom) {
    bandT_ = top;
    bandB_ = bottom;
}

void Rasterizer::SetPipeline(const PixelPipeline& pipeline) {
    pipe_ = pipeline;
    if (pipe_.texture && pipe_.texture->texels.empty()) pipe_.texture = nullptr;
    if (!hasDepth_) pipe_.zTest = pipe_.zWrite = false;
    ChooseSpanFunction();
}

void Rasterizer::ChooseSpanFunction() {
    const bool k16 = color_.bitsPerPixel != 8;
    const int tex = pipe_.texture ? (pipe_.linearFilter ? kTexLinear : kTexNearest) : kTexNone;
    int z = kZNone;
    if (hasDepth_) {
        if (pipe_.zTest) z = pipe_.zWrite ? kZTestWrite : kZTest;
        else if (pipe_.zWrite) z = kZWrite;
    }
    const bool extras = pipe_.blend || pipe_.stipple || pipe_.alphaTest || pipe_.fog || pipe_.specular ||
                        (pipe_.zTest && pipe_.zFunc != D3DCMP_LESSEQUAL);
    const int mode = TextureMode(pipe_.textureBlend);
    const bool replace = mode == kTexModeReplace;
    const int blend = replace ? kBlendReplace : (mode == kTexModeAdd ? kBlendAdd : kBlendModulate);
    int flags = kTexAny;
    if (pipe_.texture && pipe_.texture->pow2) {
        flags = pipe_.colorKey && pipe_.texture->hasColorKey ? kTexPow2Keyed : kTexPow2;
    }
    if (tex == kTexNone) {
        span_ = raster_spans::Untextured(k16, z, extras);
    } else {
        // By target depth, filter and depth test (none, tested, tested
        // and written).
        using namespace raster_spans;
        static constexpr TexturedPicker kPickers[2][2][3] = {
            {{Nearest8Untested, Nearest8Test, Nearest8TestWrite}, {Linear8Untested, Linear8Test, Linear8TestWrite}},
            {{Nearest16Untested, Nearest16Test, Nearest16TestWrite},
             {Linear16Untested, Linear16Test, Linear16TestWrite}}};
        const int test = z == kZTestWrite ? 2 : (z == kZTest ? 1 : 0);
        span_ = kPickers[k16][tex == kTexLinear][test](z, extras, blend, flags);
    }
#if VELMORA_RASTER_EIGHT_LANES
    // The spans drawn several pixels at a time, eight at a time where the
    // processor allows.
    if (lanes_ >= 8 && k16 && tex != kTexNone && (z == kZTestWrite || z == kZTest || z == kZNone) && !extras &&
        flags == kTexPow2)
        span_ = tex == kTexNearest ? raster_spans::WideNearest(z, blend) : raster_spans::WideLinear(z, blend);
#endif
    // What the chosen span reads of the vertex colours (set-up skips the rest).
    needColour_ = tex == kTexNone || !replace;
    needAlpha_ = needColour_ && extras;
}

void Rasterizer::DrawTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
    TriangleSetup t;
    SetUpTriangle(a, b, c, t);
    DrawSetUpTriangle(t);
}

void Rasterizer::SetUpTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                               TriangleSetup& t) const {
    t.drawable = false;
    if (scL_ >= scR_ || scT_ >= scB_) return;
    const RasterVertex* v[3] = {&a, &b, &c};
    for (const RasterVertex* p : v) {
        if (!(std::fabs(p->x) < kMaxCoord && std::fabs(p->y) < kMaxCoord)) return;
    }
    if (v[1]->y < v[0]->y) std::swap(v[0], v[1]);
    if (v[2]->y < v[1]->y) std::swap(v[1], v[2]);
    if (v[1]->y < v[0]->y) std::swap(v[0], v[1]);
    const RasterVertex& p0 = *v[0];
    const RasterVertex& p1 = *v[1];
    const RasterVertex& p2 = *v[2];

    const float ex1 = p1.x - p0.x, ey1 = p1.y - p0.y, ex2 = p2.x - p0.x, ey2 = p2.y - p0.y;
    const float cross = ex1 * ey2 - ex2 * ey1;
    if (!(cross != 0.0f) || !std::isfinite(cross)) return;

    t.yTop = std::max(CeilRow(p0.y), scT_);
    t.yMid = CeilRow(p1.y);
    t.yBottom = std::min(CeilRow(p2.y), scB_);
    if (t.yTop >= t.yBottom) return;

    const float inv = 1.0f / cross;
    auto grad = [&](float a0, float a1, float a2, float& dx, float& dy) {
        dx = ((a1 - a0) * ey2 - (a2 - a0) * ey1) * inv;
        dy = ((a2 - a0) * ex1 - (a1 - a0) * ex2) * inv;
    };
    t.x0 = p0.x, t.y0 = p0.y;
    t.r0 = p0.r, t.g0 = p0.g, t.b0 = p0.b, t.a0 = p0.a;

    // Colour gradients, where the span reads them.
    t.drx = t.dry = t.dgx = t.dgy = t.dbx = t.dby = t.dax = t.day = 0;
    if (needColour_) {
        grad(p0.r, p1.r, p2.r, t.drx, t.dry);
        grad(p0.g, p1.g, p2.g, t.dgx, t.dgy);
        grad(p0.b, p1.b, p2.b, t.dbx, t.dby);
    }
    if (needAlpha_) grad(p0.a, p1.a, p2.a, t.dax, t.day);
    // Specular and fog only feed the rarer stages: without them their
    // line of the set-up is neither written nor read.
    if (HasExtras()) {
        t.sr0 = p0.sr, t.sg0 = p0.sg, t.sb0 = p0.sb, t.f0 = p0.fog;
        grad(p0.sr, p1.sr, p2.sr, t.dsrx, t.dsry);
        grad(p0.sg, p1.sg, p2.sg, t.dsgx, t.dsgy);
        grad(p0.sb, p1.sb, p2.sb, t.dsbx, t.dsby);
        grad(p0.fog, p1.fog, p2.fog, t.dfx, t.dfy);
        t.stepSr = ToFixed16(t.dsrx), t.stepSg = ToFixed16(t.dsgx), t.stepSb = ToFixed16(t.dsbx);
        t.stepF = ToFixed16(t.dfx);
    }

    // Depth in double precision: 16 bits of depth, 32 bits of fraction.
    const double dcross = double(ex1) * double(ey2) - double(ex2) * double(ey1);
    t.z0 = double(p0.z);
    t.dzx = ((double(p1.z) - p0.z) * ey2 - (double(p2.z) - p0.z) * ey1) / dcross;
    t.dzy = ((double(p2.z) - p0.z) * ex1 - (double(p1.z) - p0.z) * ex2) / dcross;

    // Texture: u/w, v/w and 1/w are linear in screen space.
    t.duwx = t.duwy = t.dvwx = t.dvwy = t.dowx = t.dowy = 0;
    t.uw0 = t.vw0 = t.ow0 = 0;
    if (pipe_.texture) {
        t.uw0 = p0.u * p0.rhw, t.vw0 = p0.v * p0.rhw, t.ow0 = p0.rhw;
        grad(t.uw0, p1.u * p1.rhw, p2.u * p2.rhw, t.duwx, t.duwy);
        grad(t.vw0, p1.v * p1.rhw, p2.v * p2.rhw, t.dvwx, t.dvwy);
        grad(p0.rhw, p1.rhw, p2.rhw, t.dowx, t.dowy);
    }

    // Edges: the long edge p0-p2 and the short edges p0-p1, p1-p2. The middle
    // vertex lies left of the long edge when the cross product is negative.
    t.midLeft = cross < 0.0f;
    Edge e;
    e.Init(p0.x, p0.y, p2.x, p2.y, t.yTop);
    t.longX = e.x, t.longStep = e.step;
    t.upperX = t.upperStep = 0;  // not read when the top is at or below yMid
    if (t.yTop < t.yMid) {
        e.Init(p0.x, p0.y, p1.x, p1.y, t.yTop);
        t.upperX = e.x, t.upperStep = e.step;
    }
    // The lower short edge starts on row yMid, or on the first row when
    // the triangle's top is cut off below it.
    t.lowerRow = std::max(t.yTop, t.yMid);
    e.Init(p1.x, p1.y, p2.x, p2.y, t.lowerRow);
    t.lowerX = e.x, t.lowerStep = e.step;
    t.stepR = ToFixed16(t.drx), t.stepG = ToFixed16(t.dgx), t.stepB = ToFixed16(t.dbx), t.stepA = ToFixed16(t.dax);
    t.stepZ = ToFixedDepth(t.dzx);
    t.drawable = true;
}

void Rasterizer::DrawSetUpTriangle(const TriangleSetup& t) {
    if (!t.drawable) return;
    const int32_t yBottom = std::min(t.yBottom, bandB_);
    // The first row drawn: rows above the band are stepped over, not drawn.
    const int32_t yFirst = std::max(t.yTop, bandT_);
    if (yFirst >= yBottom) return;

    Context ctx;
    ctx.format = &formatTables_;
    if (color_.bitsPerPixel == 8) {
        ctx.inverse = color_.palette->Table();
        ctx.paletteRgb = color_.palette->RgbTable();
    }
    ctx.pipe = &pipe_;
    ctx.extras = HasExtras();
    ctx.colorBase = color_.pixels;
    ctx.colorPitch = color_.pitch;
    ctx.depthBase = hasDepth_ ? reinterpret_cast<uint8_t*>(depth_.pixels) : nullptr;
    ctx.depthPitch = depth_.pitch;
    ctx.left = scL_;
    ctx.right = scR_;
    ctx.dr = t.stepR, ctx.dg = t.stepG, ctx.db = t.stepB, ctx.da = t.stepA;
    if (ctx.extras) ctx.dsr = t.stepSr, ctx.dsg = t.stepSg, ctx.dsb = t.stepSb, ctx.df = t.stepF;
    ctx.dz = t.stepZ;
    const TextureImage* tex = pipe_.texture;
    if (tex) {
        ctx.duw = t.duwx, ctx.dvw = t.dvwx, ctx.dow = t.dowx;
        ctx.texels = tex->texels.data();
        ctx.texW = tex->width, ctx.texH = tex->height;
        ctx.texWf = float(tex->width), ctx.texHf = float(tex->height);
        ctx.maskU = tex->maskU, ctx.maskV = tex->maskV, ctx.shiftV = tex->shiftV;
        ctx.pow2 = tex->pow2;
        ctx.colorKey = pipe_.colorKey && tex->hasColorKey;
        ctx.texMode = TextureMode(pipe_.textureBlend);
    }
    pixelsWritten_ += span_(ctx, t, yFirst, yBottom);
}

// One pixel through the general pipeline (lines and points; untextured).
void Rasterizer::ShadePixel(int32_t x, int32_t y, float z, const float* col) {
    if (x < scL_ || x >= scR_ || y < scT_ || y >= scB_ || y < bandT_ || y >= bandB_) return;
    Context ctx;
    ctx.format = &formatTables_;
    if (color_.bitsPerPixel == 8) {
        ctx.inverse = color_.palette->Table();
        ctx.paletteRgb = color_.palette->RgbTable();
    }
    ctx.pipe = &pipe_;
    ctx.colorRow = color_.pixels + ptrdiff_t(y) * color_.pitch;
    uint16_t* depthRow = hasDepth_ ? reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(depth_.pixels) +
                                                                 ptrdiff_t(y) * depth_.pitch)
                                   : nullptr;
    uint32_t depth = 0;
    if (hasDepth_ && (pipe_.zTest || pipe_.zWrite)) {
        const double zf = std::floor(double(z) * 65536.0);
        depth = zf >= 0.0 ? uint32_t(std::min(zf, 65535.0)) : 0u;  // NaN reads as nearest
        if (pipe_.zTest && !Compare(pipe_.zFunc, depth, depthRow[x])) return;
    }
    auto ch = [&](int i) { return col[i] >= 0.0f ? uint32_t(std::min(col[i], 255.0f)) : 0u; };
    uint32_t r = ch(0), g = ch(1), b = ch(2);
    const bool k16 = color_.bitsPerPixel != 8;
    const bool ok = k16 ? Finish<true>(ctx, x, y, r, g, b, ch(3), ch(4), ch(5), ch(6), ch(7))
                        : Finish<false>(ctx, x, y, r, g, b, ch(3), ch(4), ch(5), ch(6), ch(7));
    if (!ok) return;
    if (k16) WriteRgb<true>(ctx, x, r, g, b);
    else WriteRgb<false>(ctx, x, r, g, b);
    if (hasDepth_ && pipe_.zWrite) depthRow[x] = uint16_t(depth);
    ++pixelsWritten_;
}

void Rasterizer::DrawPoint(const RasterVertex& p) {
    if (!(std::fabs(p.x) < kMaxCoord && std::fabs(p.y) < kMaxCoord)) return;
    const float col[8] = {p.r, p.g, p.b, p.a, p.sr, p.sg, p.sb, p.fog};
    ShadePixel(FloorInt(p.x + 0.5f), FloorInt(p.y + 0.5f), p.z, col);
}

void Rasterizer::DrawLine(const RasterVertex& a, const RasterVertex& b) {
    if (!(std::fabs(a.x) < kMaxCoord && std::fabs(a.y) < kMaxCoord && std::fabs(b.x) < kMaxCoord &&
          std::fabs(b.y) < kMaxCoord))
        return;
    const int32_t x0 = FloorInt(a.x + 0.5f), y0 = FloorInt(a.y + 0.5f);
    const int32_t x1 = FloorInt(b.x + 0.5f), y1 = FloorInt(b.y + 0.5f);
    const int32_t n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    const float fa[8] = {a.r, a.g, a.b, a.a, a.sr, a.sg, a.sb, a.fog};
    const float fb[8] = {b.r, b.g, b.b, b.a, b.sr, b.sg, b.sb, b.fog};
    // d x i / n rounded half away from zero, in integers (the coordinates
    // are bounded, so the products fit).
    const auto step = [n](int64_t d, int64_t i) -> int32_t {
        const int64_t q = d * i;
        const int64_t r = (2 * (q < 0 ? -q : q) + n) / (2 * int64_t(n));
        return int32_t(q < 0 ? -r : r);
    };
    for (int32_t i = 0; i <= n; ++i) {
        const float t = n == 0 ? 0.0f : float(i) / float(n);
        // Integer stepping along the major axis keeps the line exact.
        const int32_t x = x0 + (n == 0 ? 0 : step(x1 - x0, i));
        const int32_t y = y0 + (n == 0 ? 0 : step(y1 - y0, i));
        float col[8];
        for (int k = 0; k < 8; ++k) col[k] = fa[k] + (fb[k] - fa[k]) * t;
        ShadePixel(x, y, a.z + (b.z - a.z) * t, col);
    }
}

}  // namespace velmora
