// Colours and images moved from the 5-5-5 format (red bits 10-14, green
// 5-9, blue 0-4) to the display's 16-bit format, whose one wider channel is
// told by the bit counts of the display description.
#pragma once

#include <cstdint>

namespace velmora {

// A 5-5-5 colour as the display's pixel value (unchanged in 8-bit modes).
uint32_t MapRgbToPixel(uint32_t colour);

// In-place converters of a run of width x height 5-5-5 pixels, one per
// channel that can have 6 bits.
void Convert555RedTo6(uint16_t* pixels, int32_t width, int32_t height);
void Convert555GreenTo6(uint16_t* pixels, int32_t width, int32_t height);
void Convert555BlueTo6(uint16_t* pixels, int32_t width, int32_t height);
// The converter of the display's 6-bit channel, or nothing for 5-5-5.
void Convert555ToDisplay(uint16_t* pixels, int32_t width, int32_t height);

// Each of width x height palette indices as a 5-5-5 pixel of its entry of a
// 768-byte RGB palette.
void PaletteImageTo555(const uint8_t* indices, const uint8_t* palette, int32_t width, int32_t height,
                       uint16_t* out);

}  // namespace velmora
