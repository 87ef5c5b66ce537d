// The rasteriser's four-lane vector operations (raster_rows.inc's `Lanes`
// for the loops compiled for every x86-64 processor), and what the eight-
// lane set falls back on for a span's last few pixels. File-local to each
// file that includes it, as raster_pixel.h is.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "host/d3d/raster_pixel.h"

namespace velmora {
namespace {

#if defined(__SSE2__)
// The vector operations the span loop shades several pixels at a time
// with, four 32-bit lanes wide (SSE2, which every x86-64 processor has).
// The eight-lane set (raster_rows8.h) has the same operations; the
// span loop (raster_rows.inc) is written once over either. Every operation is the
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

}  // namespace
}  // namespace velmora
