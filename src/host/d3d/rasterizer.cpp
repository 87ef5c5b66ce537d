#include "host/d3d/rasterizer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "host/d3d/d3d_constants.h"
#include "host/d3d/inverse_palette.h"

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

#if defined(__SSE2__)
// The vector operations the span loop shades several pixels at a time
// with, four 32-bit lanes wide (SSE2, which every x86-64 processor has).
// The eight-lane set below has the same operations; the span loop
// (raster_rows.inc) is written once over either. Every operation is the
// scalar pixel's integer arithmetic lane by lane, so the width never
// changes a pixel.
struct Lanes4 {
    using V = __m128i;
    static constexpr int32_t kCount = 4;
    [[gnu::always_inline]] static V Set1(int32_t v) { return _mm_set1_epi32(v); }
    // Lane k holds v + k * d, wrapping as the scalar steps do.
    [[gnu::always_inline]] static V Ramp(uint32_t v, uint32_t d) {
        return _mm_set_epi32(int32_t(v + 3 * d), int32_t(v + 2 * d), int32_t(v + d), int32_t(v));
    }
    [[gnu::always_inline]] static V Add(V a, V b) { return _mm_add_epi32(a, b); }
    [[gnu::always_inline]] static V Sub(V a, V b) { return _mm_sub_epi32(a, b); }
    [[gnu::always_inline]] static V And(V a, V b) { return _mm_and_si128(a, b); }
    [[gnu::always_inline]] static V Or(V a, V b) { return _mm_or_si128(a, b); }
    // The low 16 bits of the product: exact for two channel values (at
    // most 255 x 256) on 32-bit lanes holding them.
    [[gnu::always_inline]] static V Mul16(V a, V b) { return _mm_mullo_epi16(a, b); }
    template <int kBits>
    [[gnu::always_inline]] static V ShiftRightSigned(V v) { return _mm_srai_epi32(v, kBits); }
    template <int kBits>
    [[gnu::always_inline]] static V ShiftRight(V v) { return _mm_srli_epi32(v, kBits); }
    [[gnu::always_inline]] static V ShiftRight(V v, __m128i bits) { return _mm_srl_epi32(v, bits); }
    [[gnu::always_inline]] static V ShiftLeft(V v, __m128i bits) { return _mm_sll_epi32(v, bits); }
    // The smaller of each lane (signed) and most.
    [[gnu::always_inline]] static V Min(V v, V most) {
        const __m128i over = _mm_cmpgt_epi32(v, most);
        return _mm_or_si128(_mm_andnot_si128(over, v), _mm_and_si128(over, most));
    }
    // Each lane clamped to 0..255 (saturated to 16 bits first: values
    // beyond that clamp alike).
    [[gnu::always_inline]] static V ClampByte(V w) {
        w = _mm_packs_epi32(w, w);
        w = _mm_min_epi16(_mm_max_epi16(w, _mm_setzero_si128()), _mm_set1_epi16(255));
        return _mm_unpacklo_epi16(w, _mm_setzero_si128());
    }
    // The texels at the lanes' indices.
    [[gnu::always_inline]] static V Gather(const uint32_t* texels, V index) {
        alignas(16) uint32_t at[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at), index);
        return _mm_set_epi32(int32_t(texels[at[3]]), int32_t(texels[at[2]]), int32_t(texels[at[1]]),
                             int32_t(texels[at[0]]));
    }
    // Four 32-bit lanes holding 0..65535 as four 16-bit values, in the low half.
    [[gnu::always_inline]] static __m128i Narrow(V v) {
        const __m128i half = _mm_set1_epi32(0x8000);
        const __m128i packed = _mm_packs_epi32(_mm_sub_epi32(v, half), _mm_sub_epi32(v, half));
        return _mm_xor_si128(packed, _mm_set1_epi16(int16_t(0x8000)));
    }
    // Writes the lanes' pixels (and depths, when kWriteZ) whose bits are
    // set in visible, from colour (and depth) on.
    template <bool kWriteZ>
    [[gnu::always_inline]] static void Store(uint16_t* colour, uint16_t* depth, V pixel, const uint32_t* depths,
                                             uint32_t visible) {
        if (visible == 0xF) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(colour), Narrow(pixel));
            if constexpr (kWriteZ)
                _mm_storel_epi64(reinterpret_cast<__m128i*>(depth),
                                 Narrow(_mm_loadu_si128(reinterpret_cast<const __m128i*>(depths))));
            return;
        }
        alignas(16) uint32_t out[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(out), pixel);
        for (int i = 0; i < 4; ++i) {
            if (!(visible >> i & 1)) continue;
            colour[i] = uint16_t(out[i]);
            if constexpr (kWriteZ) depth[i] = uint16_t(depths[i]);
        }
    }
    // The depth steps of a triangle's pixels (32.32, wrapping) from a
    // group's first pixel to each of its lanes, and to the next group.
    struct DepthSteps {
        uint64_t dz;
        __m128i low, high, four;  // pixels 0 and 1, 2 and 3; 4 pixels on
        explicit DepthSteps(uint64_t d)
            : dz(d),
              low(_mm_set_epi64x(int64_t(d), 0)),
              high(_mm_set_epi64x(int64_t(3 * d), int64_t(2 * d))),
              four(_mm_set1_epi64x(int64_t(4 * d))) {}
    };
    // The plain depth test of n pixels, as DepthPassOneByOne, four at a
    // time: two 64-bit depth values a register, whose high halves (the
    // integer parts) make the four pixels' depths.
    [[gnu::always_inline]] static uint32_t DepthPass(const uint16_t* row, uint64_t z, const DepthSteps& steps,
                                                     int32_t n, uint32_t* depths) {
        const uint64_t dz = steps.dz;
        uint32_t visible = 0;
        int32_t i = 0;
        if (n >= 4) {
            const __m128i first = _mm_set1_epi64x(int64_t(z));
            __m128i zLow = _mm_add_epi64(first, steps.low);
            __m128i zHigh = _mm_add_epi64(first, steps.high);
            const __m128i step4 = steps.four;
            const __m128i zero = _mm_setzero_si128(), most = _mm_set1_epi32(65535);
            for (; i + 4 <= n; i += 4) {
                __m128i d = _mm_castps_si128(
                    _mm_shuffle_ps(_mm_castsi128_ps(zLow), _mm_castsi128_ps(zHigh), _MM_SHUFFLE(3, 1, 3, 1)));
                d = _mm_andnot_si128(_mm_cmpgt_epi32(zero, d), d);
                d = Min(d, most);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(depths + i), d);
                const __m128i held =
                    _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + i)), zero);
                const uint32_t hidden = uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(d, held))));
                visible |= (~hidden & 0xFu) << i;
                zLow = _mm_add_epi64(zLow, step4);
                zHigh = _mm_add_epi64(zHigh, step4);
            }
            z += dz * uint64_t(uint32_t(i));
        }
        if (i < n) visible |= DepthPassOneByOne(row + i, z, dz, n - i, depths + i) << i;
        return visible;
    }
};
#else
// Without SSE2 every pixel is drawn one at a time.
struct Lanes4 {
    static constexpr int32_t kCount = 1;
    struct DepthSteps {
        uint64_t dz;
        explicit DepthSteps(uint64_t d) : dz(d) {}
    };
    static uint32_t DepthPass(const uint16_t* row, uint64_t z, const DepthSteps& steps, int32_t n, uint32_t* depths) {
        return DepthPassOneByOne(row, z, steps.dz, n, depths);
    }
};
#endif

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


// The row and span loops at four lanes (or one, without SSE2).
namespace rows4 {
using Lanes = Lanes4;
#include "host/d3d/raster_rows.inc"
}  // namespace rows4

// The same loops at eight lanes, for processors with AVX2: compiled for
// those instructions here alone, and chosen at run time only where the
// processor has them (Rasterizer::WidestLanes), so the program still runs,
// with the same pixels, on one without. (GCC's target pragma; other
// compilers draw four pixels at a time.)
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VELMORA_RASTER_EIGHT_LANES 1
#pragma GCC push_options
#pragma GCC target("avx2")
namespace rows8 {

struct Lanes8 {
    using V = __m256i;
    static constexpr int32_t kCount = 8;
    [[gnu::always_inline]] static V Set1(int32_t v) { return _mm256_set1_epi32(v); }
    [[gnu::always_inline]] static V Ramp(uint32_t v, uint32_t d) {
        return _mm256_add_epi32(_mm256_set1_epi32(int32_t(v)),
                                _mm256_mullo_epi32(_mm256_set1_epi32(int32_t(d)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    }
    [[gnu::always_inline]] static V Add(V a, V b) { return _mm256_add_epi32(a, b); }
    [[gnu::always_inline]] static V Sub(V a, V b) { return _mm256_sub_epi32(a, b); }
    [[gnu::always_inline]] static V And(V a, V b) { return _mm256_and_si256(a, b); }
    [[gnu::always_inline]] static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    [[gnu::always_inline]] static V Mul16(V a, V b) { return _mm256_mullo_epi16(a, b); }
    template <int kBits>
    [[gnu::always_inline]] static V ShiftRightSigned(V v) { return _mm256_srai_epi32(v, kBits); }
    template <int kBits>
    [[gnu::always_inline]] static V ShiftRight(V v) { return _mm256_srli_epi32(v, kBits); }
    [[gnu::always_inline]] static V ShiftRight(V v, __m128i bits) { return _mm256_srl_epi32(v, bits); }
    [[gnu::always_inline]] static V ShiftLeft(V v, __m128i bits) { return _mm256_sll_epi32(v, bits); }
    [[gnu::always_inline]] static V Min(V v, V most) { return _mm256_min_epi32(v, most); }
    // Clamping to 0..255 directly gives what saturating to 16 bits first
    // does.
    [[gnu::always_inline]] static V ClampByte(V w) {
        return _mm256_min_epi32(_mm256_max_epi32(w, _mm256_setzero_si256()), _mm256_set1_epi32(255));
    }
    [[gnu::always_inline]] static V Gather(const uint32_t* texels, V index) {
        return _mm256_i32gather_epi32(reinterpret_cast<const int*>(texels), index, 4);
    }
    // Eight 32-bit lanes holding 0..65535 as eight 16-bit values.
    [[gnu::always_inline]] static __m128i Narrow(V v) {
        return _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    }
    template <bool kWriteZ>
    [[gnu::always_inline]] static void Store(uint16_t* colour, uint16_t* depth, V pixel, const uint32_t* depths,
                                             uint32_t visible) {
        __m128i* const colourAt = reinterpret_cast<__m128i*>(colour);
        __m128i* const depthAt = reinterpret_cast<__m128i*>(depth);
        const __m128i colours = Narrow(pixel);
        [[maybe_unused]] __m128i newDepths{};
        if constexpr (kWriteZ) newDepths = Narrow(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(depths)));
        if (visible == 0xFF) {
            _mm_storeu_si128(colourAt, colours);
            if constexpr (kWriteZ) _mm_storeu_si128(depthAt, newDepths);
            return;
        }
        // The hidden pixels keep what they hold: read and written back
        // unchanged (the row is this thread's alone while it draws it).
        const __m128i bits = _mm_setr_epi16(1, 2, 4, 8, 16, 32, 64, 128);
        const __m128i keep = _mm_cmpeq_epi16(_mm_and_si128(_mm_set1_epi16(int16_t(visible)), bits), bits);
        _mm_storeu_si128(colourAt, _mm_blendv_epi8(_mm_loadu_si128(colourAt), colours, keep));
        if constexpr (kWriteZ) _mm_storeu_si128(depthAt, _mm_blendv_epi8(_mm_loadu_si128(depthAt), newDepths, keep));
    }
    // The depth steps, as Lanes4's: the depth values of pixels 0, 1, 4, 5
    // and of 2, 3, 6, 7 share a register, so that their high halves come
    // out in pixel order.
    struct DepthSteps {
        Lanes4::DepthSteps four;
        __m256i a, b, eight;
        explicit DepthSteps(uint64_t d)
            : four(d),
              a(_mm256_setr_epi64x(0, int64_t(d), int64_t(4 * d), int64_t(5 * d))),
              b(_mm256_setr_epi64x(int64_t(2 * d), int64_t(3 * d), int64_t(6 * d), int64_t(7 * d))),
              eight(_mm256_set1_epi64x(int64_t(8 * d))) {}
    };
    // Eight depths at a time, the rest as Lanes4 does them.
    [[gnu::always_inline]] static uint32_t DepthPass(const uint16_t* row, uint64_t z, const DepthSteps& steps,
                                                     int32_t n, uint32_t* depths) {
        uint32_t visible = 0;
        int32_t i = 0;
        if (n >= 8) {
            const __m256i first = _mm256_set1_epi64x(int64_t(z));
            __m256i zA = _mm256_add_epi64(first, steps.a);
            __m256i zB = _mm256_add_epi64(first, steps.b);
            const __m256i step8 = steps.eight;
            const __m256i zero = _mm256_setzero_si256(), most = _mm256_set1_epi32(65535);
            for (; i + 8 <= n; i += 8) {
                __m256i d = _mm256_castps_si256(
                    _mm256_shuffle_ps(_mm256_castsi256_ps(zA), _mm256_castsi256_ps(zB), _MM_SHUFFLE(3, 1, 3, 1)));
                d = _mm256_min_epi32(_mm256_max_epi32(d, zero), most);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(depths + i), d);
                const __m256i held = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)));
                const uint32_t hidden = uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(d, held))));
                visible |= (~hidden & 0xFFu) << i;
                zA = _mm256_add_epi64(zA, step8);
                zB = _mm256_add_epi64(zB, step8);
            }
            z += steps.four.dz * uint64_t(uint32_t(i));
        }
        if (i < n) visible |= Lanes4::DepthPass(row + i, z, steps.four, n - i, depths + i) << i;
        return visible;
    }
};

using Lanes = Lanes8;
#include "host/d3d/raster_rows.inc"

// The rows of the spans that are drawn several pixels at a time (a 16-bit
// target, a power-of-two texture without colour key, the plain depth test
// or no depth, none of the rarer stages), eight at a time.
template <int kTex, int kZ>
Rasterizer::SpanFunction PickWideBlend(int blend) {
    switch (blend) {
        case kBlendReplace: return &Rows<true, kTex, kZ, false, kBlendReplace, kTexPow2>;
        case kBlendAdd: return &Rows<true, kTex, kZ, false, kBlendAdd, kTexPow2>;
        default: return &Rows<true, kTex, kZ, false, kBlendModulate, kTexPow2>;
    }
}

template <int kTex>
Rasterizer::SpanFunction PickWideZ(int z, int blend) {
    switch (z) {
        case kZTest: return PickWideBlend<kTex, kZTest>(blend);
        case kZNone: return PickWideBlend<kTex, kZNone>(blend);
        default: return PickWideBlend<kTex, kZTestWrite>(blend);
    }
}

Rasterizer::SpanFunction PickWide(int tex, int z, int blend) {
    return tex == kTexNearest ? PickWideZ<kTexNearest>(z, blend) : PickWideZ<kTexLinear>(z, blend);
}

}  // namespace rows8
#pragma GCC pop_options
#endif

}  // namespace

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
    span_ = k16 ? rows4::PickTex<true>(tex, z, extras, blend, flags)
                : rows4::PickTex<false>(tex, z, extras, blend, flags);
#if VELMORA_RASTER_EIGHT_LANES
    // The spans drawn several pixels at a time, eight at a time where the
    // processor allows.
    if (lanes_ >= 8 && k16 && tex != kTexNone && (z == kZTestWrite || z == kZTest || z == kZNone) && !extras &&
        flags == kTexPow2)
        span_ = rows8::PickWide(tex, z, blend);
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

// This file's own (a unity build joins files).
#undef VELMORA_RASTER_EIGHT_LANES
