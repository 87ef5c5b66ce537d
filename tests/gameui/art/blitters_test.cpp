/*
 * Draws tiny sprites through DrawPrimitiveTable in 8, 16 and 15 bits and compares the canvas pixel
 * by pixel, mostly as text; two further tests cover the 16-bit conversion of a sheet and the
 * palette search. A blitter test builds a sheet with MakeSheet, which also sets the global display
 * depth, then makes a Canvas, selects the primitives for the depth and draws. The blitters take no
 * canvas argument: output lands in the canvas constructed last. The rotating blitter takes its map
 * from the global RadarSheet, which has to be set before the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "gameui/art/gui_art.h"
#include "gameui/art/gui_sheet.h"
#include "gameui/art/sprite_blitters.h"
#include "gameui/art/sprite_spans.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw_canvas.h"

namespace velmora {
namespace {

using test::Canvas;

// A memory sheet of the canvas' depth filled by f(x, y); 16-bit modes get
// the 16-bit copy (keeping the 8-bit pixels unless told otherwise).
std::unique_ptr<GuiSheet> MakeSheet(int bits, int16_t w, int16_t h, const std::function<uint8_t(int, int)>& f,
                                    int keep = 1) {
    // Depth 15 is stored as 16 bits with the 565 flag off. Both globals are set before Make16Bit
    // runs, because the colours it produces depend on the pixel layout.
    GuiDisplayBits = bits == 8 ? 8 : 16;
    GuiDisplay565 = bits != 15;
    auto sheet = std::make_unique<GuiSheet>(w, h, test::TestPalette().data());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) sheet->pixels[size_t(y) * size_t(w) + size_t(x)] = f(x, y);
    sheet->BuildRows();
    if (GuiDisplayBits == 16) sheet->Make16Bit(keep);
    return sheet;
}

// The hot spot is the sprite pixel that lands on the drawing position, so the top-left corner goes
// to (x - hotX, y - hotY).
GuiSprite SpriteOn(GuiSheet* sheet, int16_t sx, int16_t sy, int16_t w, int16_t h, int16_t hotX = 0, int16_t hotY = 0) {
    GuiSprite s;
    s.sheet = sheet;
    s.sheetX = sx, s.sheetY = sy, s.width = w, s.height = h, s.hotX = hotX, s.hotY = hotY;
    return s;
}

// The canvas as text: '.' background 0, a letter per palette index 1..26
// ('a' + index - 1), '?' for anything else.
std::string Letters(const Canvas& c) {
    std::string s;
    for (int32_t y = 0; y < c.Height(); ++y) {
        for (int32_t x = 0; x < c.Width(); ++x) {
            // The canvas value is compared with the colour of each index at the current depth,
            // which lets one expected text serve all three depths. Index 9, for example, reads as
            // 'i' in each of them.
            const uint32_t v = c.At(x, y);
            char ch = '?';
            if (v == 0) ch = '.';
            for (int i = 1; i <= 26; ++i)
                if (v == c.Colour(uint8_t(i))) ch = char('a' + i - 1);
            s += ch;
        }
        s += '\n';
    }
    return s;
}

// Runs each test once per depth. 15 and 16 select the same primitives; what separates them is the
// GuiDisplay565 flag that MakeSheet sets.
class Blitters : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { SelectSpritePrimitives(GetParam() == 8 ? 8 : 16); }
};
INSTANTIATE_TEST_SUITE_P(Depths, Blitters, ::testing::Values(8, 16, 15));

// 3 x 2 picture: a b c / d . f (index 0 in the middle of the second row).
uint8_t Abc(int x, int y) { return y == 1 && x == 1 ? 0 : uint8_t(1 + x + 3 * y); }

TEST_P(Blitters, HotSpotAtTheClipCornerDrawsWholeAndOutsideDrawsNothing) {
    auto sheet = MakeSheet(GetParam(), 3, 2, Abc);
    Canvas canvas(GetParam(), 6, 4);
    SelectSpritePrimitives(GetParam() == 8 ? 8 : 16);
    const ClipRect clip{1, 1, 6, 4};
    DrawPrimitiveTable.BlitSprite(1, 1, SpriteOn(sheet.get(), 0, 0, 3, 2), clip, 1);
    // x = 9 is past the clip's right edge at 6. The next draw covers rows -1 and 0, both above the
    // clip's top at 1. Neither may add to the first picture.
    DrawPrimitiveTable.BlitSprite(9, 1, SpriteOn(sheet.get(), 0, 0, 3, 2), clip, 1);
    DrawPrimitiveTable.BlitSprite(1, -1, SpriteOn(sheet.get(), 0, 0, 3, 2), clip, 1);
    EXPECT_EQ(Letters(canvas), "......\n.abc..\n.d.f..\n......\n");
}

TEST_P(Blitters, CutOffPartsAdvanceTheSourceAndKeyingSkipsZero) {
    auto sheet = MakeSheet(GetParam(), 3, 2, Abc);
    // The background is index 9 rather than 0, so a skipped pixel ('i') can be told from a written
    // zero ('.'). In 16-bit modes the fill is a colour value, obtained from a throwaway 1 x 1
    // canvas.
    Canvas canvas(GetParam(), 6, 4, GetParam() == 8 ? 9 : test::Canvas(GetParam(), 1, 1).Colour(9));
    SelectSpritePrimitives(GetParam() == 8 ? 8 : 16);
    // Hot spot (1, 1) at (1, 1): the top-left pixel lands on (0, 0); the
    // clip cuts the first column and row.
    DrawPrimitiveTable.BlitSprite(1, 1, SpriteOn(sheet.get(), 0, 0, 3, 2, 1, 1), ClipRect{1, 1, 6, 4}, 1);
    // With 0 as the last argument zeros are copied too: the middle of the second row turns to '.'
    // at (4, 3). The draw above passes 1 and leaves 'i' at (1, 1).
    DrawPrimitiveTable.BlitSprite(3, 2, SpriteOn(sheet.get(), 0, 0, 3, 2), ClipRect{0, 0, 6, 4}, 0);
    EXPECT_EQ(Letters(canvas), "iiiiii\niifiii\niiiabc\niiid.f\n");
}

TEST_P(Blitters, RemapWritesTheTableEntryInBothDepths) {
    auto sheet = MakeSheet(GetParam(), 3, 2, Abc);
    Canvas canvas(GetParam(), 3, 2);
    SelectSpritePrimitives(GetParam() == 8 ? 8 : 16);
    uint8_t remap[255];
    // The table has 255 entries because index 0 is transparent and has none; pixel p looks up
    // remap[p - 1]. Pixel 1 ('a') reads remap[0] = 11, which is 'k'.
    for (int i = 0; i < 255; ++i) remap[i] = uint8_t(i + 11);  // p -> p + 10
    DrawPrimitiveTable.BlitSpriteRemap(0, 0, remap, SpriteOn(sheet.get(), 0, 0, 3, 2), ClipRect{0, 0, 3, 2});
    EXPECT_EQ(Letters(canvas), "klm\nn.p\n");
}

TEST_P(Blitters, DepthSpriteReportsWhetherAnyPixelWasWritten) {
    auto sheet = MakeSheet(GetParam(), 3, 2, Abc);
    SelectSpritePrimitives(GetParam() == 8 ? 8 : 16);
    const GuiSprite s = SpriteOn(sheet.get(), 0, 0, 3, 2);
    {
        // The canvas starts with colour 0 and depth 100 everywhere. Smaller depths are nearer, so
        // a sprite at 101 is hidden.
        Canvas canvas(GetParam(), 3, 2, 0, 100);
        EXPECT_EQ(DrawPrimitiveTable.BlitSpriteZ(0, 0, 101, s, ClipRect{0, 0, 3, 2}), 0);  // all hidden
        EXPECT_EQ(Letters(canvas), "...\n...\n");
        EXPECT_EQ(DrawPrimitiveTable.BlitSpriteZ(1, 1, 0, SpriteOn(sheet.get(), 1, 1, 1, 1), ClipRect{0, 0, 3, 2}), 0);  // transparent
        canvas.SetDepth(2, 0, 50);
        // An equal depth passes, so 100 against 100 is written, while (2, 0) at depth 50 hides the
        // 'c'. One written pixel is enough for the result to be 1.
        EXPECT_EQ(DrawPrimitiveTable.BlitSpriteZ(0, 0, 100, s, ClipRect{0, 0, 3, 2}), 1);
        EXPECT_EQ(Letters(canvas), "ab.\nd.f\n");
        EXPECT_EQ(canvas.Depth(0, 0), 100);
        // This also covers the earlier draw at depth 0 on this pixel, which would have left 0 here
        // had a transparent pixel stored its depth.
        EXPECT_EQ(canvas.Depth(1, 1), 100);  // transparent: depth untouched (was 100)
        EXPECT_EQ(canvas.Depth(2, 0), 50);
    }
}

TEST_P(Blitters, TiledRepeatsTheSpriteAndAWiderMaskStaysInsideIt) {
    auto sheet = MakeSheet(GetParam(), 3, 2, Abc);
    SelectSpritePrimitives(GetParam() == 8 ? 8 : 16);
    {
        Canvas canvas(GetParam(), 5, 3);
        // 2 x 2 sprite (a b / d .), mask 1: repeats every 2 pixels from (1, 0).
        DrawPrimitiveTable.BlitSpriteTiled(0, 0, 5, 3, 1, 0, 1, 1, SpriteOn(sheet.get(), 0, 0, 2, 2), ClipRect{0, 0, 5, 3}, 1);
        EXPECT_EQ(Letters(canvas), "babab\n.d.d.\nbabab\n");
    }
    {
        Canvas canvas(GetParam(), 5, 2);
        // Mask 3 on a 3-wide sprite: column 3 of each period is outside it.
        DrawPrimitiveTable.BlitSpriteTiled(0, 0, 5, 2, 0, 0, 3, 1, SpriteOn(sheet.get(), 0, 0, 3, 2), ClipRect{0, 0, 5, 2}, 0);
        // Mask 3 gives a period of 4, so x = 4 starts again at 'a'. At x = 3 nothing may be drawn;
        // reading on in the sheet would put the next row's 'd' there.
        EXPECT_EQ(Letters(canvas), "abc.a\nd.f.d\n");
    }
}

TEST_P(Blitters, MaskedDrawsOnlyWhereTheMaskCovers) {
    auto sheet = MakeSheet(GetParam(), 4, 2, [](int x, int y) { return y == 0 ? uint8_t(1 + x) : uint8_t(x == 3 ? 9 : 0); });
    SelectSpritePrimitives(GetParam() == 8 ? 8 : 16);
    Canvas canvas(GetParam(), 4, 1);
    GuiSprite mask = SpriteOn(sheet.get(), 2, 1, 2, 1);  // . i : covers only its second pixel
    mask.x = 1;                                          // placed at screen x 1: covers x = 2
    // The mask spans x = 1 and 2 and is opaque only at 2, so just 'c' survives. The mask supplies
    // coverage, not colour: its own 'i' doesn't appear.
    DrawPrimitiveTable.BlitSpriteMasked(0, 0, SpriteOn(sheet.get(), 0, 0, 4, 1), mask, ClipRect{0, 0, 4, 1}, 1);
    EXPECT_EQ(Letters(canvas), "..c.\n");
}

// The maps' pixel (x, y) is 1 + x + 16 y (compared as values).
struct RotationCase {
    const char* what;
    float angle, scale, cx, cy;
    int16_t mapSize;
    std::function<std::pair<int, int>(int i, int j)> sample;  // column, row of target pixel (i, j)
};

TEST_P(Blitters, RotatedScaledSamplesAlongTheRotatedAxesFastAndCheckedAlike) {
    // The samples follow from the window's half size of 2. At angle 0 the column is cx + scale *
    // (j - 2) and the row cy + scale * (2 - i), both floored: for scale 2 and pixel (0, 0) that is
    // 8.5 - 4 = 4.5, so 4, and 8.5 + 4 = 12.5, so 12. Centres ending in .5 keep samples in the
    // middle of a map pixel, where small rounding errors in sine and cosine can't change the
    // result.
    const RotationCase cases[] = {
        {"angle 0", 0.0f, 1.0f, 4.5f, 4.5f, 8, [](int i, int j) { return std::pair{2 + j, 6 - i}; }},
        {"quarter turn", float(std::numbers::pi / 2), 1.0f, 4.5f, 4.5f, 8, [](int i, int j) { return std::pair{2 + i, 2 + j}; }},
        {"scale 2", 0.0f, 2.0f, 8.5f, 8.5f, 16, [](int i, int j) { return std::pair{4 + 2 * j, 12 - 2 * i}; }},
    };
    for (const RotationCase& c : cases) {
        // The largest value sampled is 1 + 10 + 16 * 12 = 203, in the scale 2 case, so no expected
        // colour overflows a byte.
        auto map = MakeSheet(GetParam(), c.mapSize, c.mapSize, [](int x, int y) { return uint8_t(1 + x + 16 * y); });
        auto window = MakeSheet(GetParam(), 4, 4, [](int, int) { return uint8_t(1); });
        RadarSheet = map.get();
        GuiSprite target = SpriteOn(window.get(), 0, 0, 4, 4);
        target.x = 1, target.y = 1;
        SpriteSpans spans;
        // The spans describe the window's opaque shape and must be built from the same sprite that
        // is passed to the blitter.
        spans.Build(target);
        Canvas fast(GetParam(), 6, 6);
        SelectSpritePrimitives(GetParam() == 8 ? 8 : 16);
        DrawPrimitiveTable.BlitRotatedScaled(target, spans, c.angle, c.scale, c.cx, c.cy);
        // Made only after the fast version has drawn, since constructing a canvas redirects the
        // drawing to it.
        Canvas checked(GetParam(), 6, 6);
        detail::BlitRotatedScaledChecked(target, spans, c.angle, c.scale, c.cx, c.cy);
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) {
                const auto [col, row] = c.sample(i, j);
                EXPECT_EQ(fast.At(1 + i, 1 + j), fast.Colour(uint8_t(1 + col + 16 * row))) << c.what << " " << i << "," << j;
                EXPECT_EQ(checked.At(1 + i, 1 + j), fast.At(1 + i, 1 + j)) << c.what;
            }
        EXPECT_EQ(fast.At(0, 0), 0u);
        EXPECT_EQ(fast.At(5, 5), 0u);
        // The map is destroyed at the end of each pass, so the global pointer is cleared before it
        // dangles.
        RadarSheet = nullptr;
    }
}

TEST_P(Blitters, RotatedScaledSkipsSamplesOutsideTheMapAndFollowsTheWindowShape) {
    auto map = MakeSheet(GetParam(), 4, 4, [](int x, int y) { return uint8_t(1 + x + 4 * y); });
    // A window whose first row has one opaque pixel at column 2.
    auto window = MakeSheet(GetParam(), 4, 2, [](int x, int y) { return uint8_t(y == 1 || x == 2 ? 1 : 0); });
    RadarSheet = map.get();
    GuiSprite target = SpriteOn(window.get(), 0, 0, 4, 2);
    SpriteSpans spans;
    spans.Build(target);
    // For each row, leading, run and rest add up to the window's width of 4: 2 + 1 + 1 for the
    // first row, 0 + 4 + 0 for the second.
    EXPECT_EQ(spans.leading, (std::vector<uint16_t>{2, 0}));
    EXPECT_EQ(spans.run, (std::vector<uint16_t>{1, 4}));
    EXPECT_EQ(spans.rest, (std::vector<uint16_t>{1, 0}));
    Canvas canvas(GetParam(), 4, 2);
    SelectSpritePrimitives(GetParam() == 8 ? 8 : 16);
    // Angle 0, scale 1, centre (0.5, 0.5): pixel (i, j) samples column
    // floor(-0.5 + j), row floor(2.5 - i). Row 0 lies left of the map; in
    // row 1 the last pixel falls above it.
    DrawPrimitiveTable.BlitRotatedScaled(target, spans, 0.0f, 1.0f, 0.5f, 0.5f);
    // The column is floor(-0.5) = -1. Rounding towards zero would give column 0 and draw a map
    // pixel here; the same holds for the row at (3, 1).
    EXPECT_EQ(canvas.At(2, 0), 0u);
    EXPECT_EQ(canvas.At(0, 1), canvas.Colour(1 + 0 + 4 * 2));
    EXPECT_EQ(canvas.At(1, 1), canvas.Colour(1 + 0 + 4 * 1));
    EXPECT_EQ(canvas.At(2, 1), canvas.Colour(1));
    EXPECT_EQ(canvas.At(3, 1), 0u);
    EXPECT_EQ(canvas.At(0, 0), 0u);  // outside the window's first-row run
    RadarSheet = nullptr;
}

TEST_P(Blitters, NothingIsDrawnFromAbsentUnreadableOrOverrunSheets) {
    auto sheet = MakeSheet(GetParam(), 3, 2, Abc, 0);  // 16-bit modes: 8-bit pixels dropped
    Canvas canvas(GetParam(), 4, 3);
    SelectSpritePrimitives(GetParam() == 8 ? 8 : 16);
    const ClipRect clip{0, 0, 4, 3};
    DrawPrimitiveTable.BlitSprite(0, 0, SpriteOn(nullptr, 0, 0, 3, 2), clip, 1);      // no sheet (ids 5, 6)
    // Columns 1 to 3 and rows 1 to 2 are asked of a 3 x 2 sheet. The sprite is dropped whole, not
    // trimmed to the part that exists.
    DrawPrimitiveTable.BlitSprite(0, 0, SpriteOn(sheet.get(), 1, 1, 3, 2), clip, 1);  // leaves the sheet
    GuiSheet surface;
    surface.isSurface = 1;
    // The size matches the sprite, so the rectangle itself fits and can't be the reason that
    // nothing is drawn.
    surface.width = 3, surface.height = 2;
    DrawPrimitiveTable.BlitSprite(0, 0, SpriteOn(&surface, 0, 0, 3, 2), clip, 1);  // a surface sheet
    uint8_t remap[255] = {};
    if (GetParam() != 8) {
        // The remapping reads 8-bit pixels, which this sheet no longer has.
        DrawPrimitiveTable.BlitSpriteRemap(0, 0, remap, SpriteOn(sheet.get(), 0, 0, 3, 2), clip);
    }
    EXPECT_EQ(Letters(canvas), "....\n....\n....\n");
}

TEST(GuiSheetMake16Bit, OpaqueBlackBecomesTheDarkestGreyAndZeroStaysTransparent) {
    for (bool is565 : {true, false}) {
        GuiDisplayBits = 16;
        GuiDisplay565 = is565;
        std::vector<uint8_t> palette(768, 0);
        palette[3 * 2] = 255;  // index 2: red
        GuiSheet sheet(3, 1, palette.data());
        sheet.pixels = {0, 1, 2};  // transparent, black, red
        sheet.BuildRows();
        sheet.Make16Bit(1);
        // In 16 bits the value 0 means transparent, so opaque black must become something else:
        // one step in each channel, 2048 + 32 + 1 = 2081 in 565 and 1024 + 32 + 1 = 1057 in 555.
        EXPECT_EQ(sheet.pixels16, (std::vector<uint16_t>{0, uint16_t(is565 ? 2081 : 1057), uint16_t(is565 ? 0xF800 : 0x7C00)}));
        EXPECT_TRUE(sheet.HasPixels8());
        // Converting again without keeping drops the 8-bit pixels and the colour table; the 16-bit
        // rows, one for this sheet's height of 1, remain.
        sheet.Make16Bit(0);
        EXPECT_FALSE(sheet.HasPixels8());
        EXPECT_TRUE(sheet.colourTable.empty());
        EXPECT_EQ(sheet.rows16.size(), 1u);
    }
}

TEST(NearestPaletteIndex, EqualDistancesGoToTheLaterEntry) {
    std::vector<uint8_t> palette(768, 255);
    palette[3 * 3] = 10, palette[3 * 3 + 1] = 10, palette[3 * 3 + 2] = 10;
    palette[7 * 3] = 30, palette[7 * 3 + 1] = 10, palette[7 * 3 + 2] = 10;
    GuiDisplayBits = 8;
    // The search takes its palette from sheet 0. The test never deletes the sheet itself but
    // leaves that to ReleaseGuiArt.
    GuiSheets[0] = new GuiSheet(1, 1, palette.data());
    // Red 20 is 10 away from both entry 3 (red 10) and entry 7 (red 30), and the later one wins.
    // Red 12 is 2 away from entry 3 and 18 from entry 7, so there is no tie.
    EXPECT_EQ(NearestPaletteIndex(20, 10, 10), 7);
    EXPECT_EQ(NearestPaletteIndex(12, 10, 10), 3);
    ReleaseGuiArt();
    // With the sheet released there is no palette to search, and the query that gave 3 before now
    // gives 0.
    EXPECT_EQ(NearestPaletteIndex(12, 10, 10), 0);
}

}  // namespace
}  // namespace velmora
