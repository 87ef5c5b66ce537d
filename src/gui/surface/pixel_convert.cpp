/*
 * Widens 5-5-5 pixels to a display format with one 6-bit channel, for a single colour or a whole
 * image in place. The channel is chosen by testing RedBits, GreenBits and BlueBits in that order,
 * and with none at 6 the pixels stay as they are.
 */
#include "gui/surface/pixel_convert.h"

#include <cstddef>

#include "gui/surface/gui_display.h"

namespace velmora {
namespace {

// Only red moves up one bit; green and blue keep their places. The new low bit of red is 0, so
// 0x7C00 becomes 0xF800.
uint16_t RedTo6(uint32_t v) { return uint16_t(((v & 0x7C00) << 1) | (v & 0x03FF)); }
// Red and green move up together and blue stays, so white 0x7FFF becomes 0xFFDF.
uint16_t GreenTo6(uint32_t v) { return uint16_t(((v & 0x7FE0) << 1) | (v & 0x001F)); }
uint16_t BlueTo6(uint32_t v) { return uint16_t(v << 1); }

// Converting the same pixels twice would shift them twice, so a run must still be 5-5-5 when it
// comes here.
template <uint16_t (*Convert)(uint32_t)>
void ConvertRun(uint16_t* pixels, int32_t width, int32_t height) {
    if (!pixels || width <= 0 || height <= 0) return;
    const size_t n = size_t(width) * size_t(height);
    for (size_t i = 0; i < n; ++i) pixels[i] = Convert(pixels[i]);
}

}  // namespace

uint32_t MapRgbToPixel(uint32_t colour) {
    if (GuiPixelDepth == 8) return colour;
    if (RedBits == 6) return RedTo6(colour);
    if (GreenBits == 6) return GreenTo6(colour);
    if (BlueBits == 6) return BlueTo6(colour);
    return colour;
}

void Convert555RedTo6(uint16_t* pixels, int32_t width, int32_t height) { ConvertRun<RedTo6>(pixels, width, height); }
void Convert555GreenTo6(uint16_t* pixels, int32_t width, int32_t height) {
    ConvertRun<GreenTo6>(pixels, width, height);
}
void Convert555BlueTo6(uint16_t* pixels, int32_t width, int32_t height) {
    ConvertRun<BlueTo6>(pixels, width, height);
}

void Convert555ToDisplay(uint16_t* pixels, int32_t width, int32_t height) {
    if (RedBits == 6)
        Convert555RedTo6(pixels, width, height);
    else if (GreenBits == 6)
        Convert555GreenTo6(pixels, width, height);
    else if (BlueBits == 6)
        Convert555BlueTo6(pixels, width, height);
}

void PaletteImageTo555(const uint8_t* indices, const uint8_t* palette, int32_t width, int32_t height,
                       uint16_t* out) {
    if (width <= 0 || height <= 0) return;
    const size_t n = size_t(width) * size_t(height);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* rgb = palette + size_t(indices[i]) * 3;
        // Drops the low three bits of each byte: the entry (255, 128, 8) becomes 0x7E01.
        out[i] = uint16_t(((rgb[0] & 0xF8) << 7) | ((rgb[1] & 0xF8) << 2) | (rgb[2] >> 3));
    }
}

}  // namespace velmora
