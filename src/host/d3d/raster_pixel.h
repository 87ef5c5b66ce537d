// The per-pixel arithmetic of the rasteriser, shared by its set-up
// (rasterizer.cpp) and by the files that compile its row and span loops
// (raster_spans_*.cpp): the span loop's context, fixed-point conversions,
// texel sampling, the target's pixel formats and the rarer per-pixel
// stages. Everything here is file-local to each file that includes it
// (one of those files compiles its loops for wider instructions than the
// rest: no copy of a routine compiled for them may stand in for another's).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "host/d3d/d3d_constants.h"
#include "host/d3d/inverse_palette.h"
#include "host/d3d/rasterizer.h"
#include "host/d3d/texture_image.h"

namespace velmora {

// Everything the span loop reads, gathered so that it lives in one cache line
// or two and the loop makes no calls.
struct Rasterizer::Context {
    uint8_t* colorRow = nullptr;
    uint16_t* depthRow = nullptr;
    // Target format.
    const Rasterizer::FormatTables* format = nullptr;
    const uint8_t* inverse = nullptr;
    const uint32_t* paletteRgb = nullptr;
    // Texture.
    const uint32_t* texels = nullptr;
    int32_t texW = 0, texH = 0;
    float texWf = 0, texHf = 0;
    uint32_t maskU = 0, maskV = 0;
    int32_t shiftV = 0;
    bool pow2 = true;
    int32_t texMode = 0;  // 0 replace, 1 modulate, 2 add
    bool colorKey = false;
    // Rare stages, and whether they read specular and fog.
    const PixelPipeline* pipe = nullptr;
    bool extras = false;
    // The targets' rows and the scissor's columns.
    uint8_t* colorBase = nullptr;
    ptrdiff_t colorPitch = 0;
    uint8_t* depthBase = nullptr;  // null: no depth buffer
    ptrdiff_t depthPitch = 0;
    int32_t left = 0, right = 0;
    // Per-pixel steps.
    // Fixed-point values step with wrapping (unsigned) arithmetic: a sliver
    // triangle can have absurd gradients, and its few pixels may come out
    // wrong but never make the arithmetic undefined.
    uint32_t dr = 0, dg = 0, db = 0, da = 0, dsr = 0, dsg = 0, dsb = 0, df = 0;
    uint64_t dz = 0;
    float duw = 0, dvw = 0, dow = 0;
};

namespace {

// Values at the first pixel of a span.
struct SpanStart {
    uint32_t r, g, b, a, sr, sg, sb, f;  // 16.16
    uint64_t z;                           // 32.32 depth units
    float uw, vw, ow;
};

// Float to 16.16 fixed point, saturating (NaN gives 0). Single precision
// gives what double did: scaling by 2^16 is exact, and no float lies
// strictly between the limits and the 2^31 they round to.
inline uint32_t ToFixed16(float v) {
    const float t = v * 65536.0f;
    if (!(t > -2147483648.0f)) return t < 0 ? uint32_t(INT32_MIN + 1) : 0u;
    if (!(t < 2147483648.0f)) return uint32_t(INT32_MAX);
    return uint32_t(int32_t(t));
}

#if defined(__SSE2__)
// ToFixed16 of four values at once, lane by lane: the conversion truncates
// as the scalar one does, and the lanes beyond its range or NaN take the
// scalar's limits and 0.
__attribute__((always_inline)) inline __m128i ToFixed16Lanes(__m128 v) {
    const __m128 t = _mm_mul_ps(v, _mm_set1_ps(65536.0f));
    const __m128i whole = _mm_cvttps_epi32(t);
    const __m128i high = _mm_castps_si128(_mm_cmpge_ps(t, _mm_set1_ps(2147483648.0f)));
    const __m128i low = _mm_castps_si128(_mm_cmple_ps(t, _mm_set1_ps(-2147483648.0f)));
    const __m128i number = _mm_castps_si128(_mm_cmpord_ps(t, t));
    __m128i out = _mm_or_si128(_mm_andnot_si128(high, whole), _mm_and_si128(high, _mm_set1_epi32(INT32_MAX)));
    out = _mm_or_si128(_mm_andnot_si128(low, out), _mm_and_si128(low, _mm_set1_epi32(INT32_MIN + 1)));
    return _mm_and_si128(number, out);
}
#endif

// Depth (0..1 scale) to 32.32 depth units, saturating.
inline uint64_t ToFixedDepth(double v) {
    const double t = v * 65536.0 * 4294967296.0;
    constexpr double kLimit = 4611686018427387904.0;  // 2^62
    if (!(t > -kLimit)) return t < 0 ? uint64_t(int64_t(-kLimit)) : 0u;
    if (t > kLimit) return uint64_t(int64_t(kLimit));
    return uint64_t(int64_t(t));
}

// The integer part of a 16.16 value.
inline int32_t Whole(uint32_t v) { return int32_t(v) >> 16; }

enum ZMode { kZNone = 0, kZTestWrite = 1, kZTest = 2, kZWrite = 3 };

// How a texture blend mode combines the texel with the vertex colour.
enum TexBlendKind { kTexModeReplace = 0, kTexModeModulate = 1, kTexModeAdd = 2 };
inline int TextureMode(uint32_t textureBlend) {
    switch (textureBlend) {
        case D3DTBLEND_MODULATE: case D3DTBLEND_MODULATEALPHA: case D3DTBLEND_MODULATEMASK: return kTexModeModulate;
        case D3DTBLEND_ADD: return kTexModeAdd;
        default: return kTexModeReplace;
    }
}
enum TexMode { kTexNone = 0, kTexNearest = 1, kTexLinear = 2 };

inline int32_t Clamp255(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// a * b / 255, rounded, for a and b in 0..255.
inline uint32_t Mul255(uint32_t a, uint32_t b) {
    uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

inline int32_t FloorInt(float v) {
    if (!(v > -2.0e9f && v < 2.0e9f)) return 0;  // out of range or NaN: no meaningful texel
    int32_t i = int32_t(v);
    return (float(i) > v) ? i - 1 : i;
}

inline bool Compare(uint32_t func, uint32_t src, uint32_t dst) {
    switch (func) {
        case D3DCMP_NEVER: return false;
        case D3DCMP_LESS: return src < dst;
        case D3DCMP_EQUAL: return src == dst;
        case D3DCMP_LESSEQUAL: return src <= dst;
        case D3DCMP_GREATER: return src > dst;
        case D3DCMP_NOTEQUAL: return src != dst;
        case D3DCMP_GREATEREQUAL: return src >= dst;
        default: return true;  // ALWAYS and anything unknown
    }
}

// 4x4 ordered-dither thresholds for screen-door transparency: a pixel of
// alpha a is drawn when a exceeds its cell's threshold, so alpha 255 draws
// every pixel, 0 none, and 0x80 half of them in a fine checker.
constexpr uint8_t kStippleThreshold[4][4] = {
    {8, 136, 40, 168},
    {200, 72, 232, 104},
    {56, 184, 24, 152},
    {248, 120, 216, 88},
};

inline uint32_t WrapIndex(int32_t i, int32_t n, uint32_t mask, bool pow2) {
    if (pow2) return uint32_t(i) & mask;
    int32_t m = i % n;
    return uint32_t(m < 0 ? m + n : m);
}

// What the span knows of its texture at compile time: kTexAny reads the
// context (any size, key or not); the others are power-of-two textures
// without or with a colour key, the common cases, free of per-pixel tests.
enum TexFlags { kTexAny = 0, kTexPow2 = 1, kTexPow2Keyed = 2 };

template <int kFlags>
inline bool Pow2Of(const Rasterizer::Context& c) {
    if constexpr (kFlags == kTexAny) return c.pow2;
    return true;
}
template <int kFlags>
inline bool KeyedOf(const Rasterizer::Context& c) {
    if constexpr (kFlags == kTexAny) return c.colorKey;
    return kFlags == kTexPow2Keyed;
}

template <int kFlags = kTexAny>
inline uint32_t Texel(const Rasterizer::Context& c, int32_t iu, int32_t iv) {
    if (Pow2Of<kFlags>(c)) return c.texels[((uint32_t(iv) & c.maskV) << c.shiftV) | (uint32_t(iu) & c.maskU)];
    return c.texels[size_t(WrapIndex(iv, c.texH, 0, false)) * size_t(c.texW) + WrapIndex(iu, c.texW, 0, false)];
}

// Samples the texture at 16.16 fixed-point texel coordinates (for linear
// filtering already moved back by half a texel); returns false when the
// nearest texel is keyed.
template <int kTex, int kFlags = kTexAny>
inline bool Sample(const Rasterizer::Context& c, int32_t tu, int32_t tv, uint32_t& rgb) {
    if constexpr (kTex == kTexNearest) {
        const uint32_t t = Texel<kFlags>(c, tu >> 16, tv >> 16);
        rgb = t;
        return !(KeyedOf<kFlags>(c) && (t & kTexelKeyed));
    } else {
        const int32_t iu = tu >> 16, iv = tv >> 16;
        const uint32_t au = uint32_t(tu >> 8) & 0xFF, av = uint32_t(tv >> 8) & 0xFF;
        const uint32_t t00 = Texel<kFlags>(c, iu, iv), t10 = Texel<kFlags>(c, iu + 1, iv);
        const uint32_t t01 = Texel<kFlags>(c, iu, iv + 1), t11 = Texel<kFlags>(c, iu + 1, iv + 1);
        if (KeyedOf<kFlags>(c)) {
            const uint32_t nearest = av >= 128 ? (au >= 128 ? t11 : t01) : (au >= 128 ? t10 : t00);
            if (nearest & kTexelKeyed) return false;
        }
        // Red and blue share one word, green has its own: two channels per
        // multiply, no overflow (255 * 256 per channel).
        const uint32_t iau = 256 - au, iav = 256 - av;
        const uint32_t rbTop = (((t00 & 0xFF00FF) * iau + (t10 & 0xFF00FF) * au) >> 8) & 0xFF00FF;
        const uint32_t gTop = (((t00 & 0xFF00) * iau + (t10 & 0xFF00) * au) >> 8) & 0xFF00;
        const uint32_t rbBottom = (((t01 & 0xFF00FF) * iau + (t11 & 0xFF00FF) * au) >> 8) & 0xFF00FF;
        const uint32_t gBottom = (((t01 & 0xFF00) * iau + (t11 & 0xFF00) * au) >> 8) & 0xFF00;
        rgb = ((((rbTop * iav + rbBottom * av) >> 8) & 0xFF00FF) | (((gTop * iav + gBottom * av) >> 8) & 0xFF00));
        return true;
    }
}

template <bool k16>
inline uint32_t ReadRgb(const Rasterizer::Context& c, int32_t x) {
    if constexpr (k16) {
        const uint32_t p = reinterpret_cast<const uint16_t*>(c.colorRow)[x];
        const Rasterizer::FormatTables& f = *c.format;
        // (Fields wider than 8 bits do not occur in 16-bit formats; the mask
        // to 0xFF only keeps a malformed one inside the table.)
        return uint32_t(f.expand[0][((p & f.mask[0]) >> f.shift[0]) & 0xFF]) << 16 |
               uint32_t(f.expand[1][((p & f.mask[1]) >> f.shift[1]) & 0xFF]) << 8 |
               f.expand[2][((p & f.mask[2]) >> f.shift[2]) & 0xFF];
    } else {
        return c.paletteRgb[c.colorRow[x]];
    }
}

template <bool k16>
inline void WriteRgb(const Rasterizer::Context& c, int32_t x, uint32_t r, uint32_t g, uint32_t b) {
    if constexpr (k16) {
        // Rows of 16-bit targets are 2-byte aligned (the pitch and the
        // surface base both are), so a typed store is safe and does not
        // alias the span's own state the way a byte store would.
        const Rasterizer::FormatTables& f = *c.format;
        reinterpret_cast<uint16_t*>(c.colorRow)[x] = uint16_t(f.pack[0][r] | f.pack[1][g] | f.pack[2][b]);
    } else {
        c.colorRow[x] = c.inverse[((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)];
    }
}

inline uint32_t BlendFactor(uint32_t factor, uint32_t channel, uint32_t srcC, uint32_t srcA,
                            uint32_t dstC) {
    switch (factor) {
        case D3DBLEND_ZERO: return 0;
        case D3DBLEND_ONE: return 255;
        case D3DBLEND_SRCCOLOR: return srcC;
        case D3DBLEND_INVSRCCOLOR: return 255 - srcC;
        case D3DBLEND_SRCALPHA: case D3DBLEND_BOTHSRCALPHA: return srcA;
        case D3DBLEND_INVSRCALPHA: case D3DBLEND_BOTHINVSRCALPHA: return 255 - srcA;
        case D3DBLEND_DESTALPHA: return 255;     // targets carry no alpha: read as opaque
        case D3DBLEND_INVDESTALPHA: return 0;
        case D3DBLEND_DESTCOLOR: return dstC;
        case D3DBLEND_INVDESTCOLOR: return 255 - dstC;
        case D3DBLEND_SRCALPHASAT: return 0;     // min(As, 1 - Ad) with an opaque target
        default: (void)channel; return 255;
    }
}

// The per-pixel stages after texturing: specular, fog, alpha test, stipple,
// blending. Returns false when the pixel is discarded.
template <bool k16>
inline bool Finish(const Rasterizer::Context& c, int32_t x, int32_t y, uint32_t& r, uint32_t& g,
                   uint32_t& b, uint32_t a, uint32_t sr, uint32_t sg, uint32_t sb, uint32_t f) {
    const PixelPipeline& p = *c.pipe;
    if (p.specular) {
        r = std::min<uint32_t>(255, r + sr);
        g = std::min<uint32_t>(255, g + sg);
        b = std::min<uint32_t>(255, b + sb);
    }
    if (p.fog) {
        const uint32_t inv = 255 - f;
        r = Mul255(r, f) + Mul255((p.fogColor >> 16) & 0xFF, inv);
        g = Mul255(g, f) + Mul255((p.fogColor >> 8) & 0xFF, inv);
        b = Mul255(b, f) + Mul255(p.fogColor & 0xFF, inv);
        r = std::min<uint32_t>(r, 255);
        g = std::min<uint32_t>(g, 255);
        b = std::min<uint32_t>(b, 255);
    }
    if (p.alphaTest && !Compare(p.alphaFunc, a, p.alphaRef & 0xFF)) return false;
    if (p.stipple) {
        if (a <= kStippleThreshold[y & 3][x & 3]) return false;
    } else if (p.blend) {
        const uint32_t d = ReadRgb<k16>(c, x);
        const uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
        if (p.srcBlend == D3DBLEND_SRCALPHA && p.destBlend == D3DBLEND_INVSRCALPHA) {
            r = Mul255(r, a) + Mul255(dr, 255 - a);
            g = Mul255(g, a) + Mul255(dg, 255 - a);
            b = Mul255(b, a) + Mul255(db, 255 - a);
        } else {
            uint32_t src = p.srcBlend, dst = p.destBlend;
            if (src == D3DBLEND_BOTHSRCALPHA) dst = D3DBLEND_INVSRCALPHA;
            if (src == D3DBLEND_BOTHINVSRCALPHA) dst = D3DBLEND_SRCALPHA;
            r = std::min<uint32_t>(255, Mul255(r, BlendFactor(src, 0, r, a, dr)) + Mul255(dr, BlendFactor(dst, 0, r, a, dr)));
            g = std::min<uint32_t>(255, Mul255(g, BlendFactor(src, 1, g, a, dg)) + Mul255(dg, BlendFactor(dst, 1, g, a, dg)));
            b = std::min<uint32_t>(255, Mul255(b, BlendFactor(src, 2, b, a, db)) + Mul255(db, BlendFactor(dst, 2, b, a, db)));
        }
        r = std::min<uint32_t>(r, 255);
        g = std::min<uint32_t>(g, 255);
        b = std::min<uint32_t>(b, 255);
    }
    return true;
}

// Pixels between perspective-correct texture samples: u and v are exact at
// every 16th pixel and stepped linearly in fixed point in between.
constexpr int32_t kPerspectiveStep = 16;
// 1 / n for the pixel counts of one step: a multiply in place of an integer
// division per step, which showed in profiles of textured spans.
constexpr float kInverseCount[kPerspectiveStep + 1] = {
    0.0f, 1.0f, 1.0f / 2, 1.0f / 3, 1.0f / 4, 1.0f / 5, 1.0f / 6, 1.0f / 7, 1.0f / 8,
    1.0f / 9, 1.0f / 10, 1.0f / 11, 1.0f / 12, 1.0f / 13, 1.0f / 14, 1.0f / 15, 1.0f / 16};

// The 16-bit depth of a 32.32 depth value: its integer part, clamped.
inline uint32_t DepthOf(uint64_t z) {
    const int64_t zi = int64_t(z) >> 32;
    return uint32_t(zi < 0 ? 0 : (zi > 65535 ? 65535 : zi));
}

// The plain depth test (<=) of n pixels (n <= kPerspectiveStep) against the
// row's depths from `row` on, their depths stepped from z by dz, one at a
// time: writes each pixel's depth to depths and returns the pixels that
// pass, bit i for pixel i.
inline uint32_t DepthPassOneByOne(const uint16_t* row, uint64_t z, uint64_t dz, int32_t n, uint32_t* depths) {
    uint32_t visible = 0;
    for (int32_t i = 0; i < n; ++i, z += dz) {
        depths[i] = DepthOf(z);
        visible |= uint32_t(depths[i] <= row[i]) << i;
    }
    return visible;
}

// How the span combines texel and vertex colour: kBlendReplace takes the
// texel's colour (decal, copy), so the vertex colours are neither stepped nor
// read (the game draws most of its opaque geometry that way); modulate and
// add are fixed at compile time on the common paths, while the spans with
// the rarer stages read the mode from the context.
enum SpanBlend { kBlendReplace = 0, kBlendModulate = 1, kBlendAdd = 2, kBlendRuntime = 3 };

// 16.16 fixed-point edge: x at the current row and its step per row.
// (An edge crossing two rows or more has a slope of at most the screen
// width; steeper ones cross one row at most, and their step is never used
// for a row, so saturating it is harmless.)
struct Edge {
    uint32_t x = 0, step = 0;
    void Init(float xa, float ya, float xb, float yb, int32_t firstRow) {
        const float slope = (xb - xa) / (yb - ya);
        x = ToFixed16(xa + (float(firstRow) - ya) * slope);
        step = ToFixed16(slope);
    }
    int32_t Ceil() const { return int32_t((int64_t(int32_t(x)) + 0xFFFF) >> 16); }
};

inline int32_t CeilRow(float y) { return int32_t(std::ceil(y)); }

// Screen coordinates beyond this are refused: 16.16 edges must not overflow.
constexpr float kMaxCoord = 8192.0f;

}  // namespace

}  // namespace velmora
