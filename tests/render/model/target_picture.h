// The corner of a headless device's render target read back for the
// golden-picture tests of this folder: its colours, and one letter a pixel
// (the letter rule is the test's), so that a golden is a few lines of text;
// and a picture written as a PNG (through pnmtopng; a PPM when that is
// missing) so that a picture that changed can be looked at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/framework/d3d_app.h"

namespace velmora {

struct TargetPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;  // 0x00RRGGBB, row by row
    std::vector<std::string> lines;
};

using PixelLetter = char (*)(uint32_t r, uint32_t g, uint32_t b);

// '.' for black, 'W' for white or grey, R/G/B for a dominant channel, 'm'
// for a mixture.
char ChannelLetter(uint32_t r, uint32_t g, uint32_t b);
// '.' for black, else the luminance in sixteen steps ('0'..'F').
char LuminanceLetter(uint32_t r, uint32_t g, uint32_t b);

// Sets the viewport to width x height with a clip rectangle that keeps the
// picture's aspect (x from -1 to 1, y scaled by height / width).
void SetPictureViewport(HostViewport* viewport, int width, int height);

// Fills the top-left width x height of the render target with black and,
// when there is a z buffer, of the z buffer with the farthest depth.
void ClearTargetPicture(D3DAppInfo* info, int width, int height);

// The top-left width x height pixels of the render target (8-bit through
// the palette, 16-bit as 5-6-5); empty when the target cannot be locked.
TargetPicture ReadTargetPicture(D3DAppInfo* info, int width, int height, PixelLetter letter);

// Writes the picture into a fresh folder "/tmp/velmora_<folder>_XXXXXX" as
// "<name>.png"; the path written, empty on failure.
std::string SaveTargetPicture(const TargetPicture& picture, const std::string& folder, const std::string& name);

}  // namespace velmora
