/*
 * Turns 8-bit palettised or 16-bit source pixels into texels of one 32-bit layout and marks those
 * that match a colour key. Load converts through a lookup table and also keeps the raw source
 * values. ApplyColorKey later redoes the marks from those raw values, without needing the source
 * again. Both draw on one atomic counter for stamps, which lets a changed image be told from its
 * earlier self.
 */
#include "host/d3d/texture_image.h"

#include <atomic>
#include <bit>
#include <cstddef>

namespace velmora {

namespace {

// Scales a channel of `bits` bits at `shift` to 8 bits, replicating its top
// bits into the low ones so that full intensity stays 255.
uint32_t ExpandChannel(uint32_t pixel, uint32_t mask) {
    // An absent channel reads as 0; without this the shift below would be 32, which is undefined
    // for a 32-bit value.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8) return v >> (bits - 8);
    uint32_t out = v << (8 - bits);
    // Each pass fills the next lower bits from those already set. A 5-bit 16 becomes 128, then 128
    // | 4 = 132; a 5-bit 31 becomes 248 | 7 = 255.
    for (int have = bits; have < 8; have += bits) out |= out >> bits;
    return out & 0xFF;
}

}  // namespace

namespace {
// The next stamp. Process-wide: images are made on any thread that loads a
// texture.
std::atomic<uint64_t> g_nextStamp{1};
}  // namespace

// Relaxed order is enough, since only the uniqueness of the number counts and no other data is
// published through it.
uint64_t NewTextureStamp() { return g_nextStamp.fetch_add(1, std::memory_order_relaxed); }

uint64_t TextureStampsIssued() { return g_nextStamp.load(std::memory_order_relaxed) - 1; }

uint32_t ExpandPixel16(uint32_t pixel, uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
    return (ExpandChannel(pixel, redMask) << 16) | (ExpandChannel(pixel, greenMask) << 8) |
           ExpandChannel(pixel, blueMask);
}

bool TextureImage::Load(const uint8_t* pixels, int32_t pitch, int32_t w, int32_t h,
                        const D3dTextureFormat& format, const uint32_t* palette, bool hasKey,
                        uint32_t keyLow, uint32_t keyHigh) {
    // Taken before the checks, so a load that fails and empties the image also changes the stamp.
    stamp = NewTextureStamp();
    texels.clear();
    width = height = 0;
    if (pixels == nullptr || w <= 0 || h <= 0 || w > 4096 || h > 4096) return false;
    const bool pal = format.palettised8;
    if (pal && palette == nullptr) return false;
    if (!pal && format.rgbBitCount != 16) return false;
    // A row must hold all its pixels, which also turns away negative pitches.
    if (pitch < (pal ? w : 2 * w)) return false;

    // Build the conversion table once: 256 or 65536 entries.
    std::vector<uint32_t> table(pal ? 256 : 65536);
    for (uint32_t i = 0; i < table.size(); ++i) {
        // The palette's top byte is masked off because kTexelKeyed lies in it.
        uint32_t rgb = pal ? (palette[i] & 0x00FFFFFFu)
                           : ExpandPixel16(i, format.redMask, format.greenMask, format.blueMask);
        // The key is compared with the source value i, not the converted colour, and both ends of
        // the range count.
        if (hasKey && i >= keyLow && i <= keyHigh) rgb |= kTexelKeyed;
        table[i] = rgb;
    }
    texels.resize(size_t(w) * size_t(h));
    raw.resize(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = pixels + ptrdiff_t(y) * pitch;
        uint32_t* out = texels.data() + size_t(y) * size_t(w);
        uint16_t* rawOut = raw.data() + size_t(y) * size_t(w);
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t value = pal ? row[x] : (uint32_t(row[2 * x]) | (uint32_t(row[2 * x + 1]) << 8));
            rawOut[x] = uint16_t(value);
            out[x] = table[value];
        }
    }
    width = w;
    height = h;
    pow2 = std::has_single_bit(uint32_t(w)) && std::has_single_bit(uint32_t(h));
    // For 64 x 32 texels this gives maskU 63, maskV 31 and shiftV 6.
    maskU = pow2 ? uint32_t(w - 1) : 0;
    maskV = pow2 ? uint32_t(h - 1) : 0;
    shiftV = pow2 ? std::countr_zero(uint32_t(w)) : 0;
    hasColorKey = hasKey;
    return true;
}

void TextureImage::ApplyColorKey(bool hasKey, uint32_t keyLow, uint32_t keyHigh) {
    bool changed = hasColorKey != hasKey;
    for (size_t i = 0; i < texels.size(); ++i) {
        const bool keyed = hasKey && raw[i] >= keyLow && raw[i] <= keyHigh;
        // Only the mark changes, so the colour bits survive any number of key changes.
        const uint32_t texel = keyed ? (texels[i] | kTexelKeyed) : (texels[i] & ~kTexelKeyed);
        changed |= texel != texels[i];
        texels[i] = texel;
    }
    hasColorKey = hasKey;
    if (changed) stamp = NewTextureStamp();
}

}  // namespace velmora
