// Pixel formats of display surfaces, described by masks.
//
// A 16-bit format is data, not a type: 5-6-5 and 5-5-5 differ only in their
// masks (the game tells them apart by the green mask 0x07E0), so every
// routine that packs or unpacks a pixel reads the masks.
#pragma once

#include <cstdint>

namespace velmora {

// PixelFormat::flags
constexpr uint32_t DDPF_ALPHAPIXELS = 0x00000001;
constexpr uint32_t DDPF_PALETTEINDEXED4 = 0x00000008;
constexpr uint32_t DDPF_PALETTEINDEXED8 = 0x00000020;
constexpr uint32_t DDPF_RGB = 0x00000040;
constexpr uint32_t DDPF_ZBUFFER = 0x00000400;

struct PixelFormat {
    uint32_t flags = 0;
    // Bits per pixel; for a depth buffer the depth in bits.
    uint32_t bitCount = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;

    friend bool operator==(const PixelFormat&, const PixelFormat&) = default;
};

constexpr PixelFormat PixelFormatPalettized8() {
    return {DDPF_RGB | DDPF_PALETTEINDEXED8, 8, 0, 0, 0, 0};
}
constexpr PixelFormat PixelFormatRgb565() { return {DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F, 0}; }
constexpr PixelFormat PixelFormatRgb555() { return {DDPF_RGB, 16, 0x7C00, 0x03E0, 0x001F, 0}; }
constexpr PixelFormat PixelFormatZBuffer16() { return {DDPF_ZBUFFER, 16, 0, 0, 0, 0}; }

constexpr bool IsPalettized8(const PixelFormat& f) { return (f.flags & DDPF_PALETTEINDEXED8) != 0; }
constexpr bool IsZBufferFormat(const PixelFormat& f) { return (f.flags & DDPF_ZBUFFER) != 0; }

// Bytes one pixel takes in memory: 1 for 8 bits, 2 for 9..16, 4 above; 0 for
// formats a surface cannot hold.
int BytesPerPixel(const PixelFormat& f);

// Whether a surface can be created in this format (8-bit palettised,
// 16-bit RGB with non-empty masks inside 16 bits, 16-bit depth).
bool IsSupportedSurfaceFormat(const PixelFormat& f);

// Packs a 0..255 colour into a pixel of an RGB format by its masks (each
// channel's top bits kept). For a palettised format it returns 0.
uint32_t PackRgb(const PixelFormat& f, uint8_t red, uint8_t green, uint8_t blue);

}  // namespace velmora
