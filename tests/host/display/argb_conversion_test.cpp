/*
 * Checks the conversion of 5-6-5, 5-5-5 and palettized pixels to 32-bit words with alpha in the
 * top byte. Hand-worked values pin PixelToArgb, and the 16-bit converter test then uses that
 * function as its reference. The palettized test sets a format and a palette before Convert and
 * compares the whole output buffer, padding included.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/display/argb_conversion.h"

namespace velmora {
namespace {

struct ArgbCase {
    PixelFormat format;
    uint32_t pixel;
    uint32_t argb;
};

class PixelToArgbTest : public ::testing::TestWithParam<ArgbCase> {};

TEST_P(PixelToArgbTest, WidensEachChannelByRepeatingItsTopBits) {
    EXPECT_EQ(PixelToArgb(GetParam().format, GetParam().pixel), GetParam().argb);
}

INSTANTIATE_TEST_SUITE_P(
    Conversion, PixelToArgbTest,
    ::testing::Values(ArgbCase{PixelFormatRgb565(), 0x0000, 0xFF000000}, ArgbCase{PixelFormatRgb565(), 0xFFFF, 0xFFFFFFFF},
                      ArgbCase{PixelFormatRgb565(), 0xF800, 0xFFFF0000}, ArgbCase{PixelFormatRgb565(), 0x07E0, 0xFF00FF00},
                      ArgbCase{PixelFormatRgb565(), 0x001F, 0xFF0000FF},
                      // 5 bits 10000 -> 10000100, 6 bits 100000 -> 10000010
                      ArgbCase{PixelFormatRgb565(), 0x8410, 0xFF848284},
                      ArgbCase{PixelFormatRgb555(), 0x7C00, 0xFFFF0000}, ArgbCase{PixelFormatRgb555(), 0x03E0, 0xFF00FF00},
                      // The top bit is not part of a 5-5-5 pixel.
                      ArgbCase{PixelFormatRgb555(), 0x8000, 0xFF000000},
                      ArgbCase{PixelFormatRgb555(), 0x4210, 0xFF848484}));

// Wraps the vector's memory without copying it, so the vector has to outlive the view and must not
// be resized meanwhile. The pitch is in bytes, two for a pixel, with no padding between rows.
SurfaceView ViewOf(std::vector<uint16_t>& pixels, int32_t width, int32_t height, const PixelFormat& f) {
    return SurfaceView{reinterpret_cast<uint8_t*>(pixels.data()), int32_t(width * 2), width, height, f};
}

TEST(ArgbConverter, ByteTablesAgreeWithTheDirectConversionForEveryPixel) {
    for (const PixelFormat& f : {PixelFormatRgb565(), PixelFormatRgb555()}) {
        // 256 by 256 gives 65536 pixels, one for each 16-bit value, so the index of an output word
        // is also the pixel it came from. For 5-5-5 this covers the values with the unused top bit
        // set.
        std::vector<uint16_t> pixels(65536);
        for (uint32_t i = 0; i < 65536; ++i) pixels[i] = uint16_t(i);
        std::vector<uint32_t> out(65536);
        ArgbConverter conv;
        conv.SetFormat(f);
        conv.Convert(ViewOf(pixels, 256, 256, f), out.data(), 256 * 4);
        for (uint32_t i = 0; i < 65536; ++i) ASSERT_EQ(out[i], PixelToArgb(f, i)) << "pixel " << i;
    }
}

TEST(ArgbConverter, EightBitSurfaceShowsThroughItsPaletteRespectingPitches) {
    // 3x2 pixels in rows of 4 bytes; output rows of 5 words.
    std::vector<uint8_t> pixels = {0, 1, 2, 0xEE, 255, 1, 0, 0xEE};
    SurfaceView v{pixels.data(), 4, 3, 2, PixelFormatPalettized8()};
    uint32_t palette[256] = {};
    for (uint32_t& colour : palette) colour = 0xFF000000;
    palette[1] = 0xFF0A141E;
    palette[2] = 0xFFFF0080;
    palette[255] = 0xFF010203;
    ArgbConverter conv;
    conv.SetFormat(v.format);
    conv.SetPaletteArgb(palette);
    // The filler exposes writes past the third column: if rows were converted by their pitch, the
    // 0xEE bytes would turn words 3 and 8 into 0xFF000000.
    std::vector<uint32_t> out(10, 0xDEADBEEF);
    conv.Convert(v, out.data(), 5 * 4);
    EXPECT_EQ(out, (std::vector<uint32_t>{0xFF000000, 0xFF0A141E, 0xFFFF0080, 0xDEADBEEF, 0xDEADBEEF,
                                          0xFF010203, 0xFF0A141E, 0xFF000000, 0xDEADBEEF, 0xDEADBEEF}));
}

}  // namespace
}  // namespace velmora
