// Loading a texture by name from an image file under ".\textures" (".gif"
// or ".lbm"): every frame of the image becomes one device texture of the
// image's power-of-two size, 8-bit palettised with its own palette or
// 16-bit in the display framework's texture format, in video memory on a
// hardware driver. The caller looks the name up in the texture list first
// and pushes the new record itself; the loaders never touch the list.
#pragma once

#include <cstdint>

namespace velmora {

struct ImageFile;
struct TextureRecord;

// LoadTexture8 when Use16BitTextures is 0, else LoadTexture16. The name is
// copied into the record. Null after a reported failure (everything this
// call built is released).
TextureRecord* LoadTexture(const char* name, int32_t colourKeyed);
TextureRecord* LoadTexture8(const char* name, int32_t colourKeyed);
TextureRecord* LoadTexture16(const char* name, int32_t colourKeyed);

// The texture side for an image side: the largest power of two not above
// it, at least 8; 0 for a side below 1 (no texture can be made).
int32_t TextureSide(int32_t imageSide);

}  // namespace velmora
