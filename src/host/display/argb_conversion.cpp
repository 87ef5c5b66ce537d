#include "host/display/argb_conversion.h"

#include <algorithm>
#include <bit>

namespace velmora {

namespace {

// Widens the channel under mask to eight bits: its bits repeated from the top
// (5 bits abcde give abcdeabc). Only shifts and ORs, so the result for a
// pixel is the OR of the results for its bytes.
uint32_t WidenChannel(uint32_t pixel, uint32_t mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::min(std::popcount(mask >> shift), 8);
    const uint32_t v = (pixel & mask) >> shift;
    const uint32_t top = bits == std::popcount(mask >> shift) ? v : v >> (std::popcount(mask >> shift) - bits);
    uint32_t out = 0;
    for (int s = 8 - bits; s > -bits; s -= bits) out |= s >= 0 ? top << s : top >> -s;
    return out & 0xFF;
}

// The two 16-bit layouts the game's displays use, widened with shifts and
// ORs on whole rows: no table lookups, so the compiler turns the loops into
// vector code (with AVX2 where the processor has it, chosen at run time).
// (Not under the sanitizers: the run-time choice is made before they start.)
#if defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define VELMORA_ROW_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VELMORA_ROW_CLONES
#endif

VELMORA_ROW_CLONES void Row565(const uint16_t* __restrict s, uint32_t* __restrict d, int32_t n) {
    for (int32_t x = 0; x < n; ++x) {
        const uint32_t p = s[x];
        const uint32_t r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
        d[x] = 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
    }
}

VELMORA_ROW_CLONES void Row555(const uint16_t* __restrict s, uint32_t* __restrict d, int32_t n) {
    for (int32_t x = 0; x < n; ++x) {
        const uint32_t p = s[x];
        const uint32_t r = (p >> 10) & 0x1F, g = (p >> 5) & 0x1F, b = p & 0x1F;
        d[x] = 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
    }
}

}  // namespace

uint32_t PixelToArgb(const PixelFormat& f, uint32_t pixel) {
    return 0xFF000000u | (WidenChannel(pixel, f.redMask) << 16) | (WidenChannel(pixel, f.greenMask) << 8) |
           WidenChannel(pixel, f.blueMask);
}

void ArgbConverter::SetFormat(const PixelFormat& format) {
    format_ = format;
    layout_ = kByteTables;
    if (IsPalettized8(format) || BytesPerPixel(format) != 2) return;
    if (format.redMask == 0xF800 && format.greenMask == 0x07E0 && format.blueMask == 0x001F) layout_ = k565;
    if (format.redMask == 0x7C00 && format.greenMask == 0x03E0 && format.blueMask == 0x001F) layout_ = k555;
    for (uint32_t b = 0; b < 256; ++b) {
        lowByte_[b] = PixelToArgb(format, b);
        highByte_[b] = PixelToArgb(format, b << 8);
    }
}

void ArgbConverter::SetPaletteArgb(const uint32_t argb[Palette::kEntries]) {
    for (int i = 0; i < Palette::kEntries; ++i) palette_[i] = argb[i];
}

void ArgbConverter::Convert(const SurfaceView& src, uint32_t* dst, int32_t dstPitch) const {
    auto* out = reinterpret_cast<uint8_t*>(dst);
    if (BytesPerPixel(src.format) == 1) {
        for (int32_t y = 0; y < src.height; ++y) {
            const uint8_t* s = src.Row(y);
            uint32_t* d = reinterpret_cast<uint32_t*>(out + ptrdiff_t(y) * dstPitch);
            for (int32_t x = 0; x < src.width; ++x) d[x] = palette_[s[x]];
        }
        return;
    }
    if (BytesPerPixel(src.format) == 2) {
        if (layout_ != kByteTables) {
            for (int32_t y = 0; y < src.height; ++y) {
                uint32_t* d = reinterpret_cast<uint32_t*>(out + ptrdiff_t(y) * dstPitch);
                if (layout_ == k565) {
                    Row565(src.Row16(y), d, src.width);
                } else {
                    Row555(src.Row16(y), d, src.width);
                }
            }
            return;
        }
        for (int32_t y = 0; y < src.height; ++y) {
            const uint16_t* s = src.Row16(y);
            uint32_t* d = reinterpret_cast<uint32_t*>(out + ptrdiff_t(y) * dstPitch);
            for (int32_t x = 0; x < src.width; ++x) {
                const uint32_t p = s[x];
                d[x] = lowByte_[p & 0xFF] | highByte_[p >> 8];
            }
        }
    }
}

}  // namespace velmora
