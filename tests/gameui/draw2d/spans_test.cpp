/*
 * Checks the pixel and span primitives, plain, depth-tested and shading, and the tables they draw
 * with. Parameterised tests build a Canvas, which selects the primitives for its depth, builds the
 * palette and shade tables and attaches itself as the shared target; the calls then go through
 * DrawPrimitiveTable and the canvas is read back. The last three tests work without a Canvas: they
 * build the tables or attach a target directly and check the values.
 */
#include <gtest/gtest.h>

#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw_canvas.h"

namespace velmora {
namespace {

using test::Canvas;

constexpr uint8_t kSpanInk = 9;

class EveryDepth : public ::testing::TestWithParam<int> {};
// 15 means 16-bit pixels in 555 layout: Canvas selects the 16-bit primitives for it but builds the
// palette for 555.
INSTANTIATE_TEST_SUITE_P(Depths, EveryDepth, ::testing::Values(8, 16, 15));

struct SpanCase {
    const char* what;
    int32_t x, length, y;
    ClipRect clip;
    int32_t firstDrawn, lastDrawn;  // -1, -1: nothing
};

// Before clipping a span covers x to x + length - 1: -2 with length 5 covers -2 to 2, so 0 to 2
// remain. 7 with length 10 runs to 16, but a right edge of 9 stops it at 8.
const SpanCase kSpanCases[] = {
    {"inside", 2, 3, 1, {0, 0, 10, 4}, 2, 4},
    {"start left of the clip is shortened, not shifted", -2, 5, 1, {0, 0, 10, 4}, 0, 2},
    {"start left of a clip at 3", 1, 5, 1, {3, 0, 10, 4}, 3, 5},
    {"right edge exclusive", 7, 10, 1, {0, 0, 9, 4}, 7, 8},
    {"length 0", 2, 0, 1, {0, 0, 10, 4}, -1, -1},
    {"length -1", 2, -1, 1, {0, 0, 10, 4}, -1, -1},
    {"row above the clip", 2, 3, 0, {0, 1, 10, 4}, -1, -1},
    {"bottom row exclusive", 2, 3, 3, {0, 0, 10, 3}, -1, -1},
    {"wholly left", -6, 3, 1, {0, 0, 10, 4}, -1, -1},
    {"clip wider than the surface", -5, 40, 1, {-20, -20, 100, 100}, 0, 9},
};

TEST_P(EveryDepth, HorizontalSpansClipLikeTheTable) {
    for (const SpanCase& c : kSpanCases) {
        Canvas canvas(GetParam(), 10, 4);
        DrawPrimitiveTable.DrawHSpan(c.x, c.length, c.y, kSpanInk, c.clip);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 10; ++x) {
                const bool drawn = y == c.y && x >= c.firstDrawn && x <= c.lastDrawn && c.firstDrawn >= 0;
                EXPECT_EQ(canvas.At(x, y), drawn ? canvas.Colour(kSpanInk) : 0u) << c.what << " at " << x << "," << y;
            }
        EXPECT_TRUE(canvas.PaddingIntact()) << c.what;
    }
}

TEST_P(EveryDepth, VerticalSpansClipLikeTheTableWithTheAxesExchanged) {
    for (const SpanCase& c : kSpanCases) {
        Canvas canvas(GetParam(), 4, 10);
        // Exchanging x and y turns left and right into top and bottom, so the same table serves
        // both directions; c.y is now the column.
        const ClipRect swapped{c.clip.top, c.clip.left, c.clip.bottom, c.clip.right};
        DrawPrimitiveTable.DrawVSpan(c.y, c.x, c.length, kSpanInk, swapped);
        for (int32_t y = 0; y < 10; ++y)
            for (int32_t x = 0; x < 4; ++x) {
                const bool drawn = x == c.y && y >= c.firstDrawn && y <= c.lastDrawn && c.firstDrawn >= 0;
                EXPECT_EQ(canvas.At(x, y), drawn ? canvas.Colour(kSpanInk) : 0u) << c.what << " at " << x << "," << y;
            }
        EXPECT_TRUE(canvas.PaddingIntact()) << c.what;
    }
}

TEST_P(EveryDepth, PixelsInsideTheClipOnlyAndDepthPixelsNeverWriteDepth) {
    Canvas canvas(GetParam(), 6, 6, 0, 1000);
    const ClipRect clip{1, 1, 4, 4};
    DrawPrimitiveTable.DrawPixel(1, 1, kSpanInk, clip);  // left, top: drawn
    DrawPrimitiveTable.DrawPixel(4, 2, kSpanInk, clip);  // x = right: not drawn
    DrawPrimitiveTable.DrawPixel(2, 4, kSpanInk, clip);  // y = bottom: not drawn
    EXPECT_EQ(canvas.At(1, 1), canvas.Colour(kSpanInk));
    EXPECT_EQ(canvas.At(4, 2), 0u);
    EXPECT_EQ(canvas.At(2, 4), 0u);

    DrawPrimitiveTable.DrawPixelZ(2, 2, 1000, kSpanInk, clip);  // equal depth: drawn
    DrawPrimitiveTable.DrawPixelZ(3, 3, 1001, kSpanInk, clip);  // farther: not drawn
    DrawPrimitiveTable.DrawPixelZ(3, 2, 5, kSpanInk, clip);     // nearer: drawn, depth kept
    EXPECT_EQ(canvas.At(2, 2), canvas.Colour(kSpanInk));
    EXPECT_EQ(canvas.At(3, 3), 0u);
    EXPECT_EQ(canvas.At(3, 2), canvas.Colour(kSpanInk));
    // Even the pixels drawn at depths 1000 and 5 leave 1000 stored, unlike the depth spans in the
    // next test, which write theirs.
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(canvas.Depth(x, y), 1000) << x << "," << y;
}

TEST_P(EveryDepth, DepthSpansTestAndWriteDepth) {
    Canvas canvas(GetParam(), 6, 3, 0, 500);
    canvas.SetDepth(2, 1, 100);
    DrawPrimitiveTable.DrawHSpanZ(0, 6, 1, 500, kSpanInk, ClipRect{0, 0, 6, 3});
    EXPECT_EQ(canvas.Picture(0, canvas.Colour(kSpanInk)), "......\n##.###\n......\n");
    EXPECT_EQ(canvas.Depth(2, 1), 100);
    canvas.SetDepth(1, 0, 700);
    // 300 is nearer than the 700 set in row 0 and the 500 held in the two rows below, so the whole
    // column passes and takes 300.
    DrawPrimitiveTable.DrawVSpanZ(1, 0, 3, 300, kSpanInk, ClipRect{0, 0, 6, 3});
    EXPECT_EQ(canvas.Depth(1, 0), 300);
    EXPECT_EQ(canvas.Depth(1, 2), 300);
    EXPECT_EQ(canvas.At(1, 2), canvas.Colour(kSpanInk));
}

// Shading halves each channel (16-bit) or follows the shade table (8-bit).
TEST_P(EveryDepth, ShadingDarkensThroughTheMaskOrTheTable) {
    Canvas canvas(GetParam(), 4, 2);
    const uint32_t white = GetParam() == 8 ? 200u : (GetParam() == 16 ? 0xFFFFu : 0x7FFFu);
    for (int32_t x = 0; x < 4; ++x) canvas.Set(x, 0, white), canvas.Set(x, 1, white);
    DrawPrimitiveTable.ShadeHSpan(0, 3, 0, ClipRect{0, 0, 4, 2});
    // The canvas holds depth 0xFFFF throughout, so the equal depth passes and columns 1 and 2 are
    // shaded.
    DrawPrimitiveTable.ShadeHSpanZ(1, 2, 1, 0xFFFF, ClipRect{0, 0, 4, 2});
    uint32_t shaded = 0;
    // Read from the table itself: this checks that the span uses it, while the ShadeTable8 test
    // checks its contents.
    if (GetParam() == 8) shaded = ShadeTable8[200];
    // The mask clears the lowest bit of each channel so that halving by a shift carries nothing
    // into the channel below: 0xFFFF & 0xF7DE = 0xF7DE, shifted right by one 0x7BEF.
    if (GetParam() == 16) shaded = 0x7BEF;  // 15, 31, 15 of 31, 63, 31
    if (GetParam() == 15) shaded = 0x3DEF;  // 15, 15, 15 of 31, 31, 31
    EXPECT_EQ(canvas.At(0, 0), shaded);
    EXPECT_EQ(canvas.At(2, 0), shaded);
    EXPECT_EQ(canvas.At(3, 0), white);
    EXPECT_EQ(canvas.At(0, 1), white);
    EXPECT_EQ(canvas.At(1, 1), shaded);
    EXPECT_EQ(canvas.At(2, 1), shaded);
}

TEST(ShadeTable8, EachIndexMapsToTheEntryNearestItsHalvedColour) {
    std::vector<uint8_t> palette(768, 250);
    auto set = [&](int i, uint8_t r, uint8_t g, uint8_t b) {
        palette[size_t(i) * 3] = r, palette[size_t(i) * 3 + 1] = g, palette[size_t(i) * 3 + 2] = b;
    };
    set(0, 0, 0, 0);
    set(10, 200, 100, 40);
    set(11, 100, 50, 20);  // exactly half of entry 10
    set(12, 102, 50, 20);
    set(20, 2, 0, 0);      // 0 and 21 are as near to entry 20's half (1, 0, 0)
    set(21, 2, 0, 0);
    BuildShadeTable8(palette.data());
    EXPECT_EQ(ShadeTable8[10], 11);
    EXPECT_EQ(ShadeTable8[0], 0);
    // Entry 20 itself ties as well: 0, 20 and 21 all lie 1 away from (1, 0, 0).
    EXPECT_EQ(ShadeTable8[20], 21);  // equal distances: the later entry
}

TEST(GuiPalette16, ConvertsByTheGreenMask) {
    std::vector<uint8_t> palette(768, 0);
    palette[3] = 0xFF, palette[4] = 0x80, palette[5] = 0x0F;
    BuildGuiPalette16(palette.data(), true);
    // Low bits are cut, not rounded: blue 0x0F >> 3 is 1. Green keeps six bits here, 0x80 >> 2 =
    // 32, and five in 555, 0x80 >> 3 = 16.
    EXPECT_EQ(GuiPalette16[1], uint16_t(0xF800 | (0x80 << 3) | 0x01));
    EXPECT_EQ(HalfColourMask, 0xF7DE);
    BuildGuiPalette16(palette.data(), false);
    EXPECT_EQ(GuiPalette16[1], uint16_t(0x7C00 | (0x80 << 2) | 0x01));
    EXPECT_EQ(HalfColourMask, 0x7BDE);
}

TEST(DrawTarget, RowTablesFollowAnotherPitch) {
    std::vector<uint8_t> a(16 * 4, 0), b(32 * 4, 0);
    SelectDrawPrimitives(8);
    AttachDrawTarget(a.data(), 16, 10, 4);
    EXPECT_EQ(DrawTarget.rowOffsets[3], 48);
    // Width and height stay the same, so the row table has to follow the pitch alone: row 3 moves
    // from 3 * 16 = 48 to 3 * 32 = 96.
    AttachDrawTarget(b.data(), 32, 10, 4);
    EXPECT_EQ(DrawTarget.rowOffsets[3], 96);
    DrawPrimitiveTable.DrawPixel(1, 3, 7, ClipRect{0, 0, 10, 4});
    EXPECT_EQ(b[97], 7);
    SelectDrawPrimitives(16);
    std::vector<uint16_t> c(20 * 4, 0);
    AttachDrawTarget(c.data(), 40, 10, 4);
    // With 16-bit pixels the offsets count pixels, not bytes: a pitch of 40 bytes is 20 pixels, so
    // row 2 starts at 40.
    EXPECT_EQ(DrawTarget.rowOffsets[2], 40);
}

}  // namespace
}  // namespace velmora
