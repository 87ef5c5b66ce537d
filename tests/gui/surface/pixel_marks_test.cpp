/*
 * Draws marks, dims and edge fades on small surfaces and compares the resulting pixels with values
 * worked out by hand. Each test builds its GuiTestDisplay first, since that makes the surfaces and
 * sets the channel widths, such as GreenBits. A test then writes a known picture, runs the
 * operation and reads the surface back. Pictures are flat vectors in row order, so pixel (x, y)
 * sits at y * width + x.
 */
#include "gui/surface/pixel_marks.h"

#include <gtest/gtest.h>

#include "gui/surface/edge_fades.h"
#include "gui/surface/gui_display.h"
#include "support/gui_test_display.h"
#include "surface_pixels.h"

namespace velmora {
namespace {

using test::GuiTestDisplay;
using test::ReadPixels;
using test::WritePixels;

TEST(PixelMarksTest, FramesDotsAndBlobsStayInsideTheSurface) {
    GuiTestDisplay display(640, 480, 16);
    ASSERT_TRUE(display.Ok());
    const uint32_t o = 0, X = 0x1234;
    Surface* s = display.Make(5, 4);
    WritePixels(s, std::vector<uint32_t>(20, o));
    // Right and bottom are exclusive: the box becomes columns 0..3 and rows 0..2, which leaves (1,
    // 1) and (2, 1) open inside and column 4 and row 3 untouched.
    FrameBox16(s, DisplayRect{4, 3, 0, 0}, 1, X);  // reversed: normalised
    EXPECT_EQ(ReadPixels(s), (std::vector<uint32_t>{X, X, X, X, o, X, o, o, X, o, X, X, X, X, o, o, o, o, o, o}));
    WritePixels(s, std::vector<uint32_t>(20, o));
    // The thickness counts from the clipped edges. Two rows from the top and two from the bottom
    // already fill the 4 rows; counted from the rectangle as given, the border would lie outside
    // the surface and nothing would show.
    FrameBox16(s, DisplayRect{-2, -2, 9, 9}, 2, X);  // clipped to the surface first
    EXPECT_EQ(ReadPixels(s), (std::vector<uint32_t>{X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X}));
    WritePixels(s, std::vector<uint32_t>(20, o));
    PlotBlob16(s, 0, 0, 3, X);  // centred on the corner: a 2 x 2 quarter shows
    PlotDot16(s, 4, 3, X);
    PlotDot16(s, 5, 3, X);      // outside: nothing
    PlotBlob16(s, -5, 1, 3, X);  // wholly outside: nothing
    EXPECT_EQ(ReadPixels(s), (std::vector<uint32_t>{X, X, o, o, o, X, X, o, o, o, o, o, o, o, o, o, o, o, o, X}));

    GuiTestDisplay eight(640, 480, 8);
    Surface* b = eight.Make(3, 3);
    WritePixels(b, std::vector<uint32_t>(9, 0));
    FrameBox8(b, DisplayRect{0, 0, 3, 3}, 1, 7);
    PlotDot8(b, 1, 1, 5);
    // A blob of size 1 is one pixel, and it replaces the frame's corner because later marks
    // overwrite earlier ones.
    PlotBlob8(b, 2, 2, 1, 6);
    EXPECT_EQ(ReadPixels(b), (std::vector<uint32_t>{7, 7, 7, 7, 5, 7, 7, 7, 6}));
}

TEST(PixelMarksTest, DimmingHalvesEachChannel) {
    // 0xFFFF holds 31, 63, 31 and halves to 15, 31, 15, which is 0x7BEF. 0x0821 holds 1 in each
    // channel and must give 0; shifting the whole pixel would give 0x0410, with low bits spilled
    // into the neighbouring channel.
    for (auto [format, green, in, out] :
         {std::tuple{PixelFormatRgb565(), 6, 0xFFFFu, 0x7BEFu}, std::tuple{PixelFormatRgb555(), 5, 0x7FFFu, 0x3DEFu},
          std::tuple{PixelFormatRgb565(), 6, 0x0821u, 0x0000u}}) {
        GuiTestDisplay display(640, 480, 16, format);
        ASSERT_EQ(GreenBits, green);
        Surface* s = display.Make(2, 1);
        WritePixels(s, {in, in});
        // Starts at column 1 and runs past the right edge, so the first pixel must stay as it was
        // and the overhang must be clipped.
        DimRect16(s, DisplayRect{1, 0, 7, 1});
        EXPECT_EQ(ReadPixels(s), (std::vector<uint32_t>{in, out}));
    }
}

// A 5-6-5 pixel from channel values.
uint32_t Rgb565(uint32_t r, uint32_t g, uint32_t b) { return (r << 11) | (g << 5) | b; }

TEST(EdgeFadesTest, TheBorderShowsTheSecondSurfaceAndFadesIntoTheFirst) {
    GuiTestDisplay display(640, 480, 16);
    Surface* first = display.Make(101, 101);
    Surface* second = display.Make(101, 101);
    // Red 31 and green 61 are odd, so at half weight the cut shows: 15.5 gives 15 and 30.5 gives
    // 30.
    std::vector<uint32_t> a(101 * 101, Rgb565(0, 0, 31)), b(101 * 101, Rgb565(31, 61, 0));
    a[size_t(50 * 101 + 0)] = 0x03E0;  // a key pixel on the edge is left alone
    WritePixels(first, a);
    WritePixels(second, b);
    BlendEdges16(first, second, DisplayRect{0, 0, 101, 101}, 1.0f);
    const std::vector<uint32_t> p = ReadPixels(first);
    const auto at = [&](int x, int y) { return p[size_t(y * 101 + x)]; };
    EXPECT_EQ(at(0, 0), Rgb565(31, 61, 0)) << "the corner shows the second surface";
    EXPECT_EQ(at(50, 0), Rgb565(31, 61, 0)) << "so does the whole top row";
    EXPECT_EQ(at(50, 50), Rgb565(0, 0, 31)) << "50 pixels in, the first surface";
    // 25 pixels from every edge the weight is one half (the larger of the
    // row's and the column's counts): each channel moves half of its
    // difference, the move cut toward zero (blue 31 - 15.5 gives 16).
    EXPECT_EQ(at(25, 25), Rgb565(15, 30, 16));
    EXPECT_EQ(at(25, 50), Rgb565(15, 30, 16)) << "the column weight wins over the row's 0";
    EXPECT_EQ(at(0, 50), 0x03E0u);
}

TEST(EdgeFadesTest, DarkeningFadesInFromEveryEdge) {
    GuiTestDisplay display(640, 480, 16);
    Surface* s = display.Make(11, 11);
    std::vector<uint32_t> pixels(121, Rgb565(25, 51, 25));
    pixels[size_t(5 * 11 + 6)] = KeyPixel;
    WritePixels(s, pixels);
    // 0.5 caps the weight. The smaller of the row's and the column's weight counts here, where
    // BlendEdges16 takes the larger.
    DarkenRect16(s, DisplayRect{0, 0, 11, 11}, 0.5f);
    const std::vector<uint32_t> p = ReadPixels(s);
    const auto at = [&](int x, int y) { return p[size_t(y * 11 + x)]; };
    // Channels times (1 - weight), cut toward zero.
    EXPECT_EQ(at(0, 0), Rgb565(25, 51, 25)) << "the top row's weight is 0";
    EXPECT_EQ(at(5, 5), Rgb565(12, 25, 12)) << "the centre takes the cap";
    // 25 * 0.9 is 22.5 and 51 * 0.9 is 45.9, cut to 22 and 45.
    EXPECT_EQ(at(2, 1), Rgb565(22, 45, 22)) << "row weight 0.1 is the smaller of 0.1 and 0.3";
    EXPECT_EQ(at(0, 3), Rgb565(22, 45, 22)) << "column weight 0.1 is the smaller of 0.3 and 0.1";
    EXPECT_EQ(at(6, 5), KeyPixel);
}

}  // namespace
}  // namespace velmora
