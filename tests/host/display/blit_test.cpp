/*
 * Exercises Blt and BltFast between small surfaces whose pixel values are easy to follow by hand.
 * A typical test fills a source with PutPixels, blits with one combination of rectangles, flags
 * and effects, and compares the whole destination read back by GetPixels, so stray writes show up
 * as well as wrong pixels. The cases go from plain scaling and mirroring through clipping, colour
 * keys and fills to overlapping copies and refused calls. Expected lists run row by row from the
 * top, and zeros in them are often pixels of a new surface that the blit left alone.
 */
#include <gtest/gtest.h>

#include "display_test_util.h"

namespace velmora {
namespace {

using testing::GetPixels;
using testing::MakeDevice;
using testing::MakeSurface;
using testing::PutPixels;

class BlitTest : public ::testing::Test {
protected:
    // googletest builds a new fixture object for each test, so no surface or key carries over from
    // one test to the next.
    RefPtr<DisplayDevice> dd = MakeDevice();
    RefPtr<Surface> Make8(int32_t w, int32_t h) { return MakeSurface(dd.Get(), w, h, PixelFormatPalettized8()); }
};

TEST_F(BlitTest, StretchDoublesEachPixel) {
    auto src = Make8(2, 2);
    auto dst = Make8(4, 4);
    PutPixels(src.Get(), {1, 2, 3, 4});
    ASSERT_EQ(dst->Blt(nullptr, src.Get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(GetPixels(dst.Get()), (std::vector<uint32_t>{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));
}

// Destination column x reads source column x * 4 / 2, so columns 0 and 1 read 0 and 2, giving 1
// and 3 from the top row. Blending neighbours would make no sense here, as the pixels are palette
// indices.
TEST_F(BlitTest, ShrinkTakesTheNearestPixelFromTheLeftAndTop) {
    auto src = Make8(4, 2);
    auto dst = Make8(2, 1);
    PutPixels(src.Get(), {1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_EQ(dst->Blt(nullptr, src.Get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(GetPixels(dst.Get()), (std::vector<uint32_t>{1, 3}));
}

struct MirrorCase {
    uint32_t fx;
    std::vector<uint32_t> expected;
};

// BlitTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class MirrorTest : public BlitTest, public ::testing::WithParamInterface<MirrorCase> {};

TEST_P(MirrorTest, MirrorsAsAsked) {
    auto src = Make8(3, 2);
    auto dst = Make8(3, 2);
    PutPixels(src.Get(), {1, 2, 3, 4, 5, 6});
    BltFx fx;
    fx.ddfx = GetParam().fx;
    // DDBLT_DDFX makes the blit look at fx.ddfx. The case with 0 there checks that the flag alone
    // leaves a plain copy.
    ASSERT_EQ(dst->Blt(nullptr, src.Get(), nullptr, DDBLT_DDFX | DDBLT_WAIT, &fx), DD_OK);
    EXPECT_EQ(GetPixels(dst.Get()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Blit, MirrorTest,
                         ::testing::Values(MirrorCase{0, {1, 2, 3, 4, 5, 6}},
                                           MirrorCase{DDBLTFX_MIRRORLEFTRIGHT, {3, 2, 1, 6, 5, 4}},
                                           MirrorCase{DDBLTFX_MIRRORUPDOWN, {4, 5, 6, 1, 2, 3}},
                                           MirrorCase{DDBLTFX_MIRRORLEFTRIGHT | DDBLTFX_MIRRORUPDOWN,
                                                      {6, 5, 4, 3, 2, 1}}));

// Scaling and mirroring combine per destination column: the four columns map to source 0, 0, 1, 1,
// which the mirror turns into 1, 1, 0, 0, hence 9, 9, 7, 7.
TEST_F(BlitTest, StretchedMirrorKeepsPairsTogether) {
    auto src = Make8(2, 1);
    auto dst = Make8(4, 1);
    PutPixels(src.Get(), {7, 9});
    BltFx fx;
    fx.ddfx = DDBLTFX_MIRRORLEFTRIGHT;
    ASSERT_EQ(dst->Blt(nullptr, src.Get(), nullptr, DDBLT_DDFX | DDBLT_WAIT, &fx), DD_OK);
    EXPECT_EQ(GetPixels(dst.Get()), (std::vector<uint32_t>{9, 9, 7, 7}));
}

TEST_F(BlitTest, DestinationPartlyOutsideIsClippedWithItsSource) {
    auto src = Make8(3, 1);
    auto dst = Make8(3, 1);
    PutPixels(src.Get(), {1, 2, 3});
    // Three columns wide, so the scale stays 1:1. Column -1 would take the 1 and is cut, columns 0
    // and 1 take 2 and 3, and column 2 lies outside the rectangle and keeps its 0.
    const DisplayRect left{-1, 0, 2, 1};
    ASSERT_EQ(dst->Blt(&left, src.Get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(GetPixels(dst.Get()), (std::vector<uint32_t>{2, 3, 0}));
    // Stretched by two and pushed off the right edge.
    PutPixels(dst.Get(), {0, 0, 0});
    // Six columns for three source pixels. Columns 1 and 2 both take the first pixel and columns 3
    // to 6 are cut; fitting the source into the visible part instead would give 1, 2.
    const DisplayRect wide{1, 0, 7, 1};
    ASSERT_EQ(dst->Blt(&wide, src.Get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(GetPixels(dst.Get()), (std::vector<uint32_t>{0, 1, 1}));
    // Entirely outside: nothing written, no failure.
    const DisplayRect away{10, 10, 13, 11};
    EXPECT_EQ(dst->Blt(&away, src.Get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(GetPixels(dst.Get()), (std::vector<uint32_t>{0, 1, 1}));
}

TEST_F(BlitTest, SixteenBitStretchMirrorKeyAndClipTogether) {
    // Two source pixels stretched over four columns starting one column left
    // of the surface, mirrored, with the second pixel as the key: the mirror
    // and the scale follow the whole destination, not its visible part.
    auto src = MakeSurface(dd.Get(), 2, 1, PixelFormatRgb565());
    auto dst = MakeSurface(dd.Get(), 4, 2, PixelFormatRgb565());
    PutPixels(src.Get(), {0x1111, 0xF800});
    PutPixels(dst.Get(), {7, 7, 7, 7, 7, 7, 7, 7});
    // Both ends of the key are the same, so it matches a single pixel value.
    const ColorKey key{0xF800, 0xF800};
    ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    BltFx fx;
    fx.ddfx = DDBLTFX_MIRRORLEFTRIGHT;
    const DisplayRect to{-1, 0, 3, 1};
    ASSERT_EQ(dst->Blt(&to, src.Get(), nullptr, DDBLT_DDFX | DDBLT_KEYSRC | DDBLT_WAIT, &fx), DD_OK);
    // Columns -1 and 0 take the (keyed) second pixel, 1 and 2 the first.
    EXPECT_EQ(GetPixels(dst.Get()), (std::vector<uint32_t>{7, 0x1111, 0x1111, 7, 7, 7, 7, 7}));
    // Upside down and stretched to two rows, clipped at the bottom.
    auto tall = MakeSurface(dd.Get(), 2, 2, PixelFormatRgb565());
    auto column = MakeSurface(dd.Get(), 1, 2, PixelFormatRgb565());
    PutPixels(column.Get(), {0x00AA, 0x00BB});
    // Replaces the left-right flag rather than adding to it. The source is one column wide, so it
    // is also stretched across both columns.
    fx.ddfx = DDBLTFX_MIRRORUPDOWN;
    const DisplayRect down{0, 1, 2, 5};
    ASSERT_EQ(tall->Blt(&down, column.Get(), nullptr, DDBLT_DDFX | DDBLT_WAIT, &fx), DD_OK);
    // Rows 1..4 show BB BB AA AA; only row 1 is on the surface.
    EXPECT_EQ(GetPixels(tall.Get()), (std::vector<uint32_t>{0, 0, 0x00BB, 0x00BB}));
}

TEST_F(BlitTest, ColourFillWritesTheRawValueMaskedToThePixel) {
    auto s8 = Make8(2, 2);
    BltFx fx;
    fx.fillColor = 0x1234;
    // Right and bottom are exclusive: this covers column 1 of both rows. 0x1234 is cut to its low
    // byte, 0x34.
    const DisplayRect r{1, 0, 2, 2};
    ASSERT_EQ(s8->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    EXPECT_EQ(GetPixels(s8.Get()), (std::vector<uint32_t>{0, 0x34, 0, 0x34}));
    auto s16 = MakeSurface(dd.Get(), 2, 1, PixelFormatRgb555());
    // The mask is the pixel's 16 bits, not its colour bits: 0xABCDEF becomes 0xCDEF, with the top
    // bit that 5-5-5 doesn't use still set.
    fx.fillColor = 0xABCDEF;
    ASSERT_EQ(s16->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    EXPECT_EQ(GetPixels(s16.Get()), (std::vector<uint32_t>{0xCDEF, 0xCDEF}));
}

TEST_F(BlitTest, KeyOverrideAndKeyRange) {
    auto src = Make8(4, 1);
    auto dst = Make8(4, 1);
    PutPixels(src.Get(), {1, 5, 6, 9});
    PutPixels(dst.Get(), {0, 0, 0, 0});
    BltFx fx;
    // The key range includes both ends, so 5 and 6 are skipped while 1 and 9 are copied. The
    // override takes the key from fx, which is why a source without a key of its own works here.
    fx.srcColorKey = ColorKey{5, 6};
    ASSERT_EQ(dst->Blt(nullptr, src.Get(), nullptr, DDBLT_KEYSRCOVERRIDE | DDBLT_WAIT, &fx), DD_OK);
    EXPECT_EQ(GetPixels(dst.Get()), (std::vector<uint32_t>{1, 0, 0, 9}));
    // Asking for the surface's own key when it has none is refused.
    EXPECT_EQ(dst->Blt(nullptr, src.Get(), nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr), DDERR_NOCOLORKEY);
}

TEST_F(BlitTest, BltFastCopiesASubRectangleUnscaledAndClipped) {
    auto src = Make8(3, 2);
    auto dst = Make8(3, 3);
    PutPixels(src.Get(), {1, 2, 3, 4, 5, 6});
    // Selects 2, 3 over 5, 6. Placed at (2, 1), its left column lands in the last column of the
    // destination, and 3 and 6 fall off the right edge.
    const DisplayRect part{1, 0, 3, 2};
    ASSERT_EQ(dst->BltFast(2, 1, src.Get(), &part, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(GetPixels(dst.Get()), (std::vector<uint32_t>{0, 0, 0, 0, 0, 2, 0, 0, 5}));
}

TEST_F(BlitTest, OverlappingCopyWithinOneSurfaceReadsTheOriginal) {
    auto s = Make8(4, 1);
    PutPixels(s.Get(), {1, 2, 3, 4});
    // The rectangles share columns 1 and 2. Copying in place from left to right would read pixels
    // already overwritten and smear the first one into 1, 1, 1, 1.
    const DisplayRect from{0, 0, 3, 1}, to{1, 0, 4, 1};
    ASSERT_EQ(s->Blt(&to, s.Get(), &from, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(GetPixels(s.Get()), (std::vector<uint32_t>{1, 1, 2, 3}));
    // Stretched onto itself, mirrored.
    PutPixels(s.Get(), {1, 2, 3, 4});
    // Here source and destination both start at column 0, yet an in-place pass from left to right
    // would still fail: column 0 becomes 2 before columns 2 and 3 read it, giving 2, 2, 2, 2.
    const DisplayRect two{0, 0, 2, 1};
    BltFx fx;
    fx.ddfx = DDBLTFX_MIRRORLEFTRIGHT;
    ASSERT_EQ(s->Blt(nullptr, s.Get(), &two, DDBLT_DDFX | DDBLT_WAIT, &fx), DD_OK);
    EXPECT_EQ(GetPixels(s.Get()), (std::vector<uint32_t>{2, 2, 1, 1}));
}

TEST_F(BlitTest, RefusesBadRectanglesAndMixedFormats) {
    auto src = Make8(2, 2);
    auto dst = Make8(2, 2);
    // A source rectangle that leaves its surface is an error, whereas a destination rectangle that
    // does so is clipped.
    const DisplayRect outside{1, 1, 3, 3};
    EXPECT_EQ(dst->Blt(nullptr, src.Get(), &outside, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
    const DisplayRect inverted{2, 0, 1, 1};
    EXPECT_EQ(dst->Blt(&inverted, src.Get(), nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
    auto s565 = MakeSurface(dd.Get(), 2, 2, PixelFormatRgb565());
    auto s555 = MakeSurface(dd.Get(), 2, 2, PixelFormatRgb555());
    EXPECT_EQ(dst->Blt(nullptr, s565.Get(), nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDPIXELFORMAT);
    // Equal pixel size is not enough: both surfaces are 16-bit, but 5-6-5 and 5-5-5 place their
    // channels differently and Blt does not convert.
    EXPECT_EQ(s555->Blt(nullptr, s565.Get(), nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDPIXELFORMAT);
    // Without DDBLT_COLORFILL a blit needs a source surface.
    EXPECT_EQ(dst->Blt(nullptr, nullptr, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDPARAMS);
}

}  // namespace
}  // namespace velmora
