/*
 * Works out pixel size, surface support and packed colours from a format's bit count, flags and
 * masks.
 */
#include "host/display/pixel_format.h"

#include <bit>

namespace velmora {

int BytesPerPixel(const PixelFormat& f) {
    if (f.bitCount == 0) return 0;
    if (f.bitCount <= 8) return 1;
    if (f.bitCount <= 16) return 2;
    if (f.bitCount <= 32) return 4;
    return 0;
}

bool IsSupportedSurfaceFormat(const PixelFormat& f) {
    if (IsZBufferFormat(f)) return f.bitCount == 16;
    // Must precede the RGB test: the 8-bit palettised format also carries DDPF_RGB and would fail
    // its 16-bit check.
    if (IsPalettized8(f)) return f.bitCount == 8;
    if ((f.flags & DDPF_RGB) == 0 || f.bitCount != 16) return false;
    const uint32_t all = f.redMask | f.greenMask | f.blueMask | f.alphaMask;
    return f.redMask && f.greenMask && f.blueMask && (all & ~0xFFFFu) == 0;
}

namespace {

uint32_t PackChannel(uint32_t mask, uint8_t value) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    // Relies on the mask's bits being contiguous. For 0x07E0 shift is 5 and bits 6, so 200 becomes
    // 50 and is stored as 0x0640.
    const int bits = std::popcount(mask >> shift);
    uint32_t v = bits >= 8 ? uint32_t(value) << (bits - 8) : uint32_t(value) >> (8 - bits);
    return (v << shift) & mask;
}

}  // namespace

uint32_t PackRgb(const PixelFormat& f, uint8_t red, uint8_t green, uint8_t blue) {
    if (IsPalettized8(f)) return 0;
    return PackChannel(f.redMask, red) | PackChannel(f.greenMask, green) | PackChannel(f.blueMask, blue);
}

}  // namespace velmora
