/*
 * Checks the conversion of 15-bit colours and palette images to the display's pixel layout, and
 * the nearest-pixel resizing of images. The display layout is held in global channel widths and a
 * depth, which the tests set before converting. MapRgbToPixel is first checked against fixed
 * values and then serves as the reference for the converters that work on whole images.
 */
#include "gui/surface/pixel_convert.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/surface/gui_display.h"
#include "gui/surface/resample.h"

namespace velmora {
namespace {

struct Channels {
    uint8_t r, g, b;
    uint16_t depth;
};

// These globals outlive a test, so the tests that change them end by going back to 5, 5, 5 at 16
// bits.
void Use(Channels c) {
    RedBits = c.r, GreenBits = c.g, BlueBits = c.b;
    GuiPixelDepth = c.depth;
}

TEST(PixelConvertTest, MapRgbToPixelMovesTheChannelsAboveTheWideOne) {
    struct Case {
        Channels display;
        uint32_t in, out;
    };
    // The channels above and including the six-bit one move up by one bit. With six-bit green,
    // 0x7FFF keeps its blue 0x1F while 0x7FE0 doubles to 0xFFC0, giving 0xFFDF. With six-bit blue
    // everything doubles.
    const Case cases[] = {
        {{5, 6, 5, 16}, 0x7FFF, 0xFFDF},  // green's lowest bit stays 0
        {{5, 6, 5, 16}, 0x03E0, 0x07C0},  // the interface key
        {{5, 6, 5, 16}, 0x001F, 0x001F},
        {{5, 5, 5, 16}, 0x7FFF, 0x7FFF},
        {{6, 5, 5, 16}, 0x7C00, 0xF800},  // red to bits 11-15, bit 10 clear
        {{6, 5, 5, 16}, 0x03FF, 0x03FF},
        {{5, 5, 6, 16}, 0x4211, 0x8422},  // doubled
        {{5, 5, 5, 8}, 0x00AB, 0x00AB},   // palette index as it is
        {{5, 6, 5, 8}, 0x03E0, 0x03E0},
    };
    for (const Case& c : cases) {
        Use(c.display);
        EXPECT_EQ(MapRgbToPixel(c.in), c.out) << std::hex << c.in;
    }
    Use({5, 5, 5, 16});
}

TEST(PixelConvertTest, TheConvertersMatchMapRgbToPixel) {
    const std::vector<uint16_t> colours = {0x0000, 0x7FFF, 0x03E0, 0x7C00, 0x001F, 0x1234, 0x5A5A};
    struct Case {
        Channels display;
        void (*convert)(uint16_t*, int32_t, int32_t);
    };
    for (Case c : {Case{{6, 5, 5, 16}, Convert555RedTo6}, Case{{5, 6, 5, 16}, Convert555GreenTo6},
                   Case{{5, 5, 6, 16}, Convert555BlueTo6}}) {
        Use(c.display);
        std::vector<uint16_t> run = colours, viaDisplay = colours;
        c.convert(run.data(), 7, 1);
        // Width and height are swapped compared with the call above; seven pixels are converted
        // either way.
        Convert555ToDisplay(viaDisplay.data(), 1, 7);
        for (size_t i = 0; i < colours.size(); ++i) {
            EXPECT_EQ(run[i], MapRgbToPixel(colours[i])) << i;
            EXPECT_EQ(viaDisplay[i], run[i]) << i;
        }
    }
    Use({5, 5, 5, 16});
    std::vector<uint16_t> same = colours;
    Convert555ToDisplay(same.data(), 7, 1);
    EXPECT_EQ(same, colours);
}

TEST(PixelConvertTest, PaletteImagesTakeTheTopFiveBitsOfEachChannel) {
    std::vector<uint8_t> palette(768, 0);
    // Each channel loses its low three bits: 0x88, 0x44 and 0x22 become 0x11, 0x08 and 0x04, while
    // 0x07 becomes 0.
    const uint8_t entries[3][3] = {{0xFF, 0x00, 0x00}, {0x07, 0xF8, 0x0F}, {0x88, 0x44, 0x22}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) palette[size_t(i * 3 + k)] = entries[i][k];
    const uint8_t indices[4] = {0, 1, 2, 0};
    uint16_t out[4] = {};
    PaletteImageTo555(indices, palette.data(), 2, 2, out);
    EXPECT_EQ(out[0], 0x7C00);
    EXPECT_EQ(out[1], (0x00 << 10) | (0x1F << 5) | 0x01);
    EXPECT_EQ(out[2], (0x11 << 10) | (0x08 << 5) | 0x04);
    EXPECT_EQ(out[3], 0x7C00);
}

TEST(ResampleTest, NearestPixelsByIntegerSteps) {
    // 1.25: four columns become five; 1.6: five rows become eight.
    const std::vector<uint8_t> row = {10, 11, 12, 13};
    // The source index is the target index times old size over new size, rounded down: for 4 to 5
    // that is 0, 0, 1, 2, 3, so the first pixel repeats.
    EXPECT_EQ(ResampleImage8(row.data(), 4, 1, 5, 1), (std::vector<uint8_t>{10, 10, 11, 12, 13}));
    const std::vector<uint16_t> column = {100, 101, 102, 103, 104};
    EXPECT_EQ(ResampleImage16(column.data(), 1, 5, 1, 8),
              (std::vector<uint16_t>{100, 100, 101, 101, 102, 103, 103, 104}));
    // Both axes at once, and down.
    const std::vector<uint8_t> square = {1, 2, 3, 4};
    EXPECT_EQ(ResampleImage8(square.data(), 2, 2, 3, 3), (std::vector<uint8_t>{1, 1, 2, 1, 1, 2, 3, 3, 4}));
    EXPECT_EQ(ResampleImage8(square.data(), 2, 2, 1, 1), (std::vector<uint8_t>{1}));
    // A target width of 0 gives an empty image.
    EXPECT_TRUE(ResampleImage8(square.data(), 2, 2, 0, 3).empty());
}

}  // namespace
}  // namespace velmora
