// Texels of a device texture in the one layout the rasteriser samples:
// 0x00RRGGBB per texel, with kTexelKeyed set on texels that match the colour
// key of the surface they were loaded from. Palettised and 16-bit sources are
// converted when the texture is loaded, so drawing never branches on format.
#pragma once

#include <cstdint>
#include <vector>

#include "host/d3d/d3d_types.h"

namespace velmora {

constexpr uint32_t kTexelKeyed = 0x01000000u;

// A stamp no texture image has had yet (process-wide, any thread).
uint64_t NewTextureStamp();
// How many stamps were given so far: it changes whenever any texture image
// is made or its texels change, and at no other time.
uint64_t TextureStampsIssued();

struct TextureImage {
    int32_t width = 0, height = 0;
    bool pow2 = false;
    uint32_t maskU = 0, maskV = 0;  // width - 1, height - 1 when pow2
    int32_t shiftV = 0;             // log2(width) when pow2
    bool hasColorKey = false;
    std::vector<uint32_t> texels;   // width * height
    std::vector<uint16_t> raw;      // the source's pixel values (index or 16-bit pixel)
    // Names these texels as they are now: no other image, and no other
    // contents of this one, ever had it (a drawing that repeats one drawn
    // before reads the same texels when the stamps are the same). Every
    // change of the texels takes a new one.
    uint64_t stamp = NewTextureStamp();

    // Converts pixels of the given format. palette (256 entries 0x00RRGGBB)
    // is required for palettised sources. Texels whose raw value lies in
    // [keyLow, keyHigh] are marked keyed when hasKey is set. Returns false
    // (and leaves the image empty) for an unusable format or size.
    bool Load(const uint8_t* pixels, int32_t pitch, int32_t width, int32_t height,
              const D3dTextureFormat& format, const uint32_t* palette, bool hasKey,
              uint32_t keyLow, uint32_t keyHigh);

    // Marks the texels whose source value lies in [keyLow, keyHigh] as
    // keyed (or clears every mark when hasKey is false). The game sets a
    // texture surface's colour key after the texture was made from it.
    // The stamp changes only when a texel or the key's presence does (the
    // key is applied again whenever the texture's handle is taken).
    void ApplyColorKey(bool hasKey, uint32_t keyLow, uint32_t keyHigh);
};

// Expands a 16-bit pixel with the given channel masks to 0x00RRGGBB.
uint32_t ExpandPixel16(uint32_t pixel, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);

}  // namespace velmora
