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

}  // namespace

uint32_t PixelToArgb(const PixelFormat& f, uint32_t pixel) {
    return 0xFF000000u | (WidenChannel(pixel, f.redMask) << 16) | (WidenChannel(pixel, f.greenMask) << 8) |
           WidenChannel(pixel, f.blueMask);
}

void ArgbConverter::SetFormat(const PixelFormat& format) {
    format_ = format;
    if (IsPalettized8(format) || BytesPerPixel(format) != 2) return;
    for (uint32_t b = 0; b < 256; ++b) {
        lowByte_[b] = PixelToArgb(format, b);
        highByte_[b] = PixelToArgb(format, b << 8);
    }
}

void ArgbConverter::SetPalette(const PaletteEntry* entries) {
    for (int i = 0; i < Palette::kEntries; ++i) {
        palette_[i] = entries ? 0xFF000000u | (uint32_t(entries[i].red) << 16) | (uint32_t(entries[i].green) << 8) |
                                    entries[i].blue
                              : 0xFF000000u | uint32_t(i) * 0x010101u;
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
