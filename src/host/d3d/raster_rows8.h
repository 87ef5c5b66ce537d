// The rasteriser's row loops at eight lanes (raster_rows.inc over Lanes8),
// for processors with AVX2: compiled for those instructions in the files
// that include this one alone (raster_spans_wide_*.cpp), and chosen at run
// time only where the processor has them (Rasterizer::WidestLanes), so the
// program still runs, with the same pixels, on one without. Only the spans
// drawn several pixels at a time are compiled so (raster_spans.h).
// File-local to each of those files, as raster_pixel.h is: no routine
// compiled for AVX2 may stand in for another file's.
#pragma once

#include <type_traits>

#include "host/d3d/raster_lanes4.h"
#include "host/d3d/raster_pixel.h"
#include "host/d3d/raster_spans.h"

#if VELMORA_RASTER_EIGHT_LANES
namespace velmora {
namespace {

// Everything from here to the end of the namespace is compiled for AVX2;
// what it calls of raster_pixel.h and raster_lanes4.h is file-local and
// inlined into it.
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

}  // namespace rows8
#pragma GCC pop_options

}  // namespace
}  // namespace velmora
#endif
