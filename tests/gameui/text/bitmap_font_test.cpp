#include <gtest/gtest.h>

#include <string>

#include "gameui/art/gui_art.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw_canvas.h"
#include "gameui/text/bitmap_font.h"

namespace velmora {
namespace {

using test::Canvas;

// Font 0 with every glyph 3 pixels wide (advance 4) and a 2-pixel space
// (advance 3; a tab 12).
class Measuring : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = GuiFonts[0];
        GuiFonts[0] = BitmapFont{};
        GuiFonts[0].height = 5;
        GuiFonts[0].glyphs[32].width = 2;
        for (int c = 33; c < 128; ++c) GuiFonts[0].glyphs[c].width = 3;
    }
    void TearDown() override { GuiFonts[0] = saved_; }
    BitmapFont saved_;
};

TEST_F(Measuring, WidthsOfTheWidestLine) {
    struct Case {
        const char* text;
        int32_t width;
    };
    const Case cases[] = {
        {"", 0},          {"abc", 12},       {"ab~abcd", 16}, {"abcd\nab", 16}, {"a\tb", 20},
        {"a b", 11},      {"a\x80\xff" "b", 8}, {"\x01\x1f" "a", 4}, {"~", 0},   {"}\x7f", 8},
    };
    for (const Case& c : cases) EXPECT_EQ(GetTextWidth(0, c.text), c.width) << '"' << c.text << '"';
}

TEST_F(Measuring, FittingIsStrictBreakingIsNot) {
    EXPECT_EQ(CharsFittingWidth(0, "abc", 12), -1);  // exactly the width fits
    EXPECT_EQ(CharsFittingWidth(0, "abc", 11), 2);
    EXPECT_EQ(CharsFittingWidth(0, "ab\ncd", 8), -1);
    EXPECT_EQ(CharsFittingWidth(0, "", 0), -1);
    EXPECT_EQ(CharsFittingWidth(0, "a\tb", 15), 1);

    struct Case {
        const char* text;
        int32_t width;
        int32_t consumed;
        const char* line;
    };
    const Case cases[] = {
        {"abc def", 12, 2, "ab"},   // exactly the width is already broken, no space: before the character
        {"ab cd", 12, 3, "ab"},     // at the last space before the overflowing character
        {"ab\tcd", 14, 3, "ab"},    // a tab breaks like a space
        {"ab\ncd", 100, 3, "ab"},   // newline
        {"ab~cd", 100, 3, "ab"},    // '~'
        {"abc", 100, 3, "abc"},     // the end
        {"abc", 1, 1, "a"},         // a glyph wider than the width still makes a line
        {" abc", 2, 1, ""},         // a space wider than the width ends an empty line
    };
    for (const Case& c : cases) {
        std::string buffer = c.text;
        EXPECT_EQ(BreakLineAtWidth(0, c.width, buffer.data()), c.consumed) << c.text;
        EXPECT_STREQ(buffer.c_str(), c.line) << c.text;
    }
}

TEST_F(Measuring, WrappingCountsAndReturnsLines) {
    EXPECT_EQ(CountWrappedLines(0, 12, ""), 0);
    EXPECT_EQ(GetWrappedLine(0, 12, "", 0), "");
    EXPECT_EQ(CountWrappedLines(0, 12, "ab cd ef"), 3);
    EXPECT_EQ(GetWrappedLine(0, 12, "ab cd ef", 0), "ab");
    EXPECT_EQ(GetWrappedLine(0, 12, "ab cd ef", 1), "cd");
    EXPECT_EQ(GetWrappedLine(0, 12, "ab cd ef", 2), "ef");
    EXPECT_EQ(GetWrappedLine(0, 12, "ab cd ef", 9), "ef");  // past the end: the last line
    EXPECT_EQ(CountWrappedLines(0, 100, "one~two\nthree"), 3);
    char out[3];
    GetWrappedLine(0, 100, "abcdef", out, sizeof out, 0);
    EXPECT_STREQ(out, "ab");  // cut to the buffer
}

TEST_F(Measuring, SixHundredCharactersWrapWholeAtAnyWidth) {
    std::string text;
    while (text.size() < 600) text += "word ";
    text.resize(600);
    const int32_t lines = CountWrappedLines(0, 40, text.c_str());
    std::string joined;
    for (int32_t k = 0; k < lines; ++k) {
        const std::string line = GetWrappedLine(0, 40, text.c_str(), k);
        EXPECT_LT(GetTextWidth(0, line.c_str()), 40) << k;
        joined += line + (k + 1 < lines ? " " : "");
    }
    EXPECT_EQ(joined, text);
    EXPECT_EQ(CountWrappedLines(0, 1, text.c_str()), 600);  // one character a line
}

// A narrow sheet: 16 pixels wide, font 0's first marker row holding five
// glyphs before the row ends, its other rows none; glyphs two pixels high.
std::unique_ptr<GuiSheet> NarrowSheet() {
    GuiDisplayBits = 16;
    GuiDisplay565 = true;
    auto sheet = std::make_unique<GuiSheet>(16, 330, test::TestPalette().data());
    auto set = [&](int x, int y) { sheet->pixels[size_t(y) * 16 + size_t(x)] = 1; };
    // Height 2, marked under each of the three marker rows (the last one
    // counted stands).
    for (int y : {297, 307, 317}) set(0, y + 2), set(0, y + 3);
    set(2, 297), set(3, 297);                  // ' ' width 2
    set(5, 297), set(5, 299);                  // '!' width 1: top pixel
    set(7, 297), set(8, 297), set(7, 299), set(8, 300);  // '"' width 2: a diagonal
    set(10, 297), set(11, 297), set(12, 297);  // '#' width 3 (blank)
    set(14, 297), set(15, 297);                // '$' width 2, running to the row end
    sheet->BuildRows();
    sheet->Make16Bit(1);
    return sheet;
}

TEST(InitGuiFonts, ScansWithinTheSheetAndLeavesMissingGlyphsEmpty) {
    GuiSheets[0] = NarrowSheet().release();
    InitGuiFonts();
    const BitmapFont& f = GuiFonts[0];
    EXPECT_EQ(f.height, 2);
    EXPECT_EQ(f.glyphs[32].width, 2);
    EXPECT_EQ(f.glyphs[33].column, 5);
    EXPECT_EQ(f.glyphs[33].row, 299);
    EXPECT_EQ(f.glyphs[34].width, 2);
    EXPECT_EQ(f.glyphs[35].width, 3);
    EXPECT_EQ(f.glyphs[36].width, 2);
    EXPECT_EQ(f.glyphs[37].width, 0);  // past the row's end
    EXPECT_EQ(f.glyphs[64].width, 0);  // marker rows with nothing in them
    EXPECT_EQ(GuiFonts[2].height, 0);  // rows below the sheet
    EXPECT_EQ(GuiFonts[2].glyphs[65].width, 0);
    // Released before the sheets go, the fonts keep no pointer into them.
    ReleaseGuiFonts();
    ReleaseGuiArt();
    for (const BitmapFont& font : GuiFonts) {
        EXPECT_EQ(font.pixelBase, nullptr);
        EXPECT_EQ(font.glyphs[33].width, 0);
    }
}

class Drawing : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Depths, Drawing, ::testing::Values(8, 16));

TEST_P(Drawing, GlyphsSetOnlyTheirPixelsAndOpaqueTextFillsTheCells) {
    GuiSheets[0] = NarrowSheet().release();
    InitGuiFonts();
    {
        Canvas canvas(GetParam(), 14, 3);
        SelectTextPrimitives(GetParam());
        DrawPrimitiveTable.DrawText(0, 9, 1, 0, "\" !\x90\"", ClipRect{0, 0, 14, 3});
        EXPECT_EQ(canvas.Picture(0, canvas.Colour(9)),
                  ".#.....#.#....\n"
                  "..#.......#...\n"
                  "..............\n");
    }
    {
        Canvas canvas(GetParam(), 14, 3);
        SelectTextPrimitives(GetParam());
        // Background 4 ('?'), clipped at x 12.
        DrawPrimitiveTable.DrawTextOpaque(0, 9, 4, 1, 0, "\" !\"", ClipRect{0, 0, 12, 3});
        auto at = [&](int x, int y) { return canvas.At(x, y); };
        EXPECT_EQ(at(1, 0), canvas.Colour(9));
        EXPECT_EQ(at(2, 0), canvas.Colour(4));   // clear glyph pixel
        EXPECT_EQ(at(3, 0), canvas.Colour(4));   // gap column
        EXPECT_EQ(at(4, 1), canvas.Colour(4));   // space block (3 columns)
        EXPECT_EQ(at(6, 1), canvas.Colour(4));
        EXPECT_EQ(at(7, 0), canvas.Colour(9));   // '!'
        EXPECT_EQ(at(7, 1), canvas.Colour(4));
        EXPECT_EQ(at(8, 0), canvas.Colour(4));   // its gap
        EXPECT_EQ(at(10, 1), canvas.Colour(9));  // '"' second pixel
        EXPECT_EQ(at(11, 0), canvas.Colour(4));  // its gap, still inside the clip
        EXPECT_EQ(at(12, 0), 0u);                // clipped
        EXPECT_EQ(at(1, 2), 0u);                 // below the font's height
    }
    {
        // A glyph drawn right of its own sheet column ('!' sits at column 5)
        // and one starting left of the clip: the sheet is read from the
        // glyph's own bytes only.
        Canvas canvas(GetParam(), 14, 3);
        SelectTextPrimitives(GetParam());
        DrawPrimitiveTable.DrawText(0, 9, 11, 0, "!", ClipRect{0, 0, 14, 3});
        DrawPrimitiveTable.DrawText(0, 9, -1, 0, "\"", ClipRect{0, 0, 14, 3});
        EXPECT_EQ(canvas.Picture(0, canvas.Colour(9)),
                  "...........#..\n"
                  "#.............\n"
                  "..............\n");
    }
    ReleaseGuiArt();
}

}  // namespace
}  // namespace velmora
