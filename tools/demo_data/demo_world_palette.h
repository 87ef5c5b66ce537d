// The demo worlds' palette. The software device draws a model's textures
// through the world's palette (their first image holds indices into it),
// and a palettised display draws everything through it: it must hold
// colours, not one tinted ramp, for the valley to look like grass, rock
// and ore rather than shades of grey.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora::demo {

// 256 colours (768 bytes of RGB): a cube of 6 reds, 7 greens and 6 blues
// (black first, white last of it), then four greys.
std::vector<uint8_t> DemoWorldPalette();

// The index of the palette entry nearest to the colour.
uint8_t DemoPaletteIndex(const std::vector<uint8_t>& palette, uint8_t red, uint8_t green, uint8_t blue);

}  // namespace velmora::demo
