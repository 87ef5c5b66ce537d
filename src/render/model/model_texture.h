// Textures stored inside model files: each frame of a texture holds one
// image for 8-bit display modes (indices into the display's palette) and
// one for 16-bit modes (indices into its own palette). A frame becomes a
// system-memory texture surface, moved to the device's memory on a
// hardware device, with its handle for the current device.
#pragma once

#include <cstdint>

#include "host/display/surface_desc.h"

namespace velmora {

class ModelFileStream;
class Surface;
struct TextureFrame;
struct TextureRecord;

// Surface caps asking for a texture whose memory is allocated when it is
// first loaded (in the device's memory when it fits).
constexpr uint32_t kTextureCapsAllocOnLoad = 0x04000000;

// The 16-bit pixel of each of the 256 r, g, b entries in the current
// texture format: 5-6-5 when its green mask is 0x07E0, else 5-5-5 with bit
// 15 set. A colour never comes out 0: black becomes the darkest grey of
// the format (0x0821 or 0x0421), so 0 stays free for the colour key.
void PaletteTo16(const uint8_t* palette768, uint16_t* out256);

// Reads one frame (both images) and makes its 8-bit or 16-bit image into a
// system-memory texture surface. Null when the surface cannot be made (the
// stream is then after the frame) or when the stream is damaged (the
// stream reports it).
Surface* ReadTextureFrame8(ModelFileStream& file, int32_t* width, int32_t* height, uint32_t colourKey);
Surface* ReadTextureFrame16(ModelFileStream& file, int32_t* width, int32_t* height, uint32_t colourKey);

// Moves a frame's texture into a new surface of the description (loaded
// from the frame's texture); the frame keeps the new surface and texture.
// Non-zero only when the new surface lives in video memory.
int MoveTextureToDevice(TextureFrame* frame, const SurfaceDesc& desc);

// Reads a texture's frame count and frames. Null without a palette for
// 8-bit textures, or when the stream is damaged; otherwise the record holds
// the good frames (possibly none) and the stream is after the frames. A frame that fails ends the
// texture with the good frames before it and sets both texture-failure
// flags. name is copied.
TextureRecord* CreateTextureFromModelFile(ModelFileStream& file, const char* name, uint32_t colourKey,
                                          bool eightBit);

// Reads a frame count and passes over that many frames.
void SkipTextureFrames(ModelFileStream& file);

// Frees every record of the list (name, frames, record), then clears the
// head, LastMaterialColour and the GroundMaterialSlots.
void FreeTextureList(TextureRecord** head);

}  // namespace velmora
