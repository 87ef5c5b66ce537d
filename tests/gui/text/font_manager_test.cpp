// FontManager on the fixture fonts: measuring, fitting, boxes, the narrow
// screen remap, loading once, fonts whose glyph tables have gaps, and the
// run log's note of characters without a glyph.
#include "gui/text/font_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "gui/art/art_block.h"
#include "gui/surface/gui_display.h"
#include "platform/base/run_log.h"
#include "text_test_support.h"

namespace velmora {
namespace {

using test::InkOf;
using test::InkRows;

class FontManagerTest : public test::TextTest {};

struct Measure {
    int font;
    const char* text;
    int32_t width;
};

TEST_F(FontManagerTest, MeasuresByGlyphWidthSpacingAndSpaceWidth) {
    Start();
    // Font 0: space 12, no extra spacing; font 10: space 7, one pixel
    // after every glyph. A is 5 wide, I 3; lower case has no glyph.
    const Measure table[] = {
        {0, "   ", 36}, {0, "A", 5}, {0, "AI", 8}, {0, "A B", 22}, {0, "a", 0}, {0, "AaB", 10},
        {10, "AB", 12}, {10, " ", 7}, {10, "I I", 15}, {0, "", 0},
    };
    for (const Measure& m : table) {
        ASSERT_EQ(Fonts().SelectFont(m.font), 0);
        EXPECT_EQ(Fonts().TextWidth(m.text), m.width) << m.font << " '" << m.text << "'";
    }
    ASSERT_EQ(Fonts().SelectFont(0), 0);
    EXPECT_EQ(Fonts().TextWidthN("ABC", 2), 10);
    EXPECT_EQ(Fonts().CharWidth('I'), 3);
    EXPECT_EQ(Fonts().CharWidth('a'), 12) << "no glyph: the space width";
    EXPECT_EQ(Fonts().TextHeight("A."), 7);
    EXPECT_EQ(Fonts().TextHeight("   "), 0);
    EXPECT_EQ(Fonts().LineHeight(), 8) << "line gap 1 + base line 7";

    // Three blanks draw nothing and move the pen 36 pixels.
    Fonts().DrawText("   ", surface_, 100, 50);
    EXPECT_EQ(InkOf(surface_).count, 0);
    EXPECT_EQ(Fonts().PenX(), 136);
    EXPECT_EQ(Fonts().PenY(), 50);
}

TEST_F(FontManagerTest, GlyphsComeFromTheSheetAtTheirOwnCodes) {
    Start();
    ASSERT_EQ(Fonts().SelectFont(0), 0);
    Fonts().DrawText("HI", surface_, 10, 20);
    const std::vector<std::string> want = {"#...#.###", "#...#..#.", "#...#..#.", "#####..#.",
                                           "#...#..#.", "#...#..#.", "#...#.###"};
    // H at 10..14, I at 15..17 (no extra spacing in font 0).
    std::vector<std::string> got = InkRows(surface_, 10, 20, 8, 7);
    for (std::string& r : got) r.insert(5, ".");
    EXPECT_EQ(got, want);
    EXPECT_EQ(Fonts().PenX(), 18);
}

// A character drawn without a glyph is named in the run log once per font,
// however often it is drawn; other fonts name it again.
TEST_F(FontManagerTest, ACharacterWithoutAGlyphIsNamedInTheRunLogOncePerFont) {
    Start();
    const std::string log = dir_.Path() + "/run.log";
    SetRunLogPath(log);
    ASSERT_EQ(Fonts().SelectFont(0), 0);
    Fonts().DrawText("Ab b", surface_, 10, 20);
    Fonts().DrawText("bc", surface_, 10, 40);
    ASSERT_EQ(Fonts().SelectFont(10), 0);
    Fonts().DrawText("AB b", surface_, 10, 60);
    Fonts().DrawTextVertical("A\x01", surface_, 200, 10);
    SetRunLogPath("");
    std::ifstream in(log);
    std::string lines;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("miss", 0) == 0) lines += line + "\n";  // the font's loading opens files too
    EXPECT_EQ(lines, "miss\tglyph\tfont 0\tb\nmiss\tglyph\tfont 0\tc\nmiss\tglyph\tfont 10\tb\n"
                     "miss\tglyph\tfont 10\tcode 1\n");
}

TEST_F(FontManagerTest, FittingCutsTrailingOrLeadingCharacters) {
    Start();
    ASSERT_EQ(Fonts().SelectFont(0), 0);
    const int32_t abc = Fonts().TextWidth("ABC");
    Fonts().DrawText("ABCDEF", surface_, 10, 10, kTextFitWidth, abc);
    const auto fitted = InkRows(surface_, 0, 10, 60, 7);
    Clear();
    Fonts().DrawText("ABC", surface_, 10, 10);
    EXPECT_EQ(fitted, InkRows(surface_, 0, 10, 60, 7)) << "0x80 alone keeps the start";

    Clear();
    Fonts().DrawText("ABCDEF", surface_, 100, 10, kTextFitWidth | kTextRight, Fonts().TextWidth("DEF"));
    const auto tail = InkRows(surface_, 0, 10, 120, 7);
    Clear();
    Fonts().DrawText("DEF", surface_, 100 - Fonts().TextWidth("DEF"), 10);
    EXPECT_EQ(tail, InkRows(surface_, 0, 10, 120, 7)) << "with 8 the end is kept, ending at x";
}

TEST_F(FontManagerTest, GlyphsThatWouldLeaveTheSurfaceAreSkippedWithoutAdvancing) {
    Start();
    ASSERT_EQ(Fonts().SelectFont(0), 0);
    Fonts().DrawText("AB", surface_, 630, 10);
    EXPECT_EQ(InkOf(surface_).right, 639) << "B ends on the last column";
    EXPECT_EQ(Fonts().PenX(), 640);
    Clear();
    Fonts().DrawText("AB", surface_, 636, 10);
    EXPECT_EQ(InkOf(surface_).count, 0);
    EXPECT_EQ(Fonts().PenX(), 636);
    Fonts().DrawText("A", surface_, 10, 475);
    EXPECT_EQ(InkOf(surface_).count, 0) << "past the bottom";
}

struct BoxCase {
    uint32_t flags;
    int32_t inkLeft;
    int32_t inkTop;
};

TEST_F(FontManagerTest, BoxFlagsAlignLinesAndTheBlock) {
    Start();
    ASSERT_EQ(Fonts().SelectFont(0), 0);
    // "AB" is 10 wide; a line is 8 high; the box is 200 x 100 at (100, 100).
    const BoxCase table[] = {
        {0, 100, 100},
        {kTextCentre, 195, 100},
        {kTextRight, 290, 100},
        {kTextRight | kTextCentre, 290, 100},
        {kTextMiddle, 100, 146},
        {kTextBoxBottom, 100, 192},
        {kTextBoxBottom | kTextMiddle, 100, 192},
        {kTextCentre | kTextMiddle, 195, 146},
    };
    for (const BoxCase& c : table) {
        Clear();
        Fonts().DrawTextInBox("AB", surface_, 100, 100, 300, 200, c.flags);
        const test::InkBounds ink = InkOf(surface_);
        EXPECT_EQ(ink.left, c.inkLeft) << "flags " << c.flags;
        EXPECT_EQ(ink.top, c.inkTop) << "flags " << c.flags;
    }
}

struct WrapCase {
    const char* text;
    int32_t width;
    int32_t maxLines;
    std::vector<std::string> lines;
};

TEST_F(FontManagerTest, WrapsAtBlanksAndBreaksWordsWiderThanTheBox) {
    Start();
    ASSERT_EQ(Fonts().SelectFont(0), 0);
    const WrapCase table[] = {
        {"AB CD EF", 39, 0, {"AB CD", "EF"}},     // "AB CD" is 32 wide
        {"AB CD EF", 200, 0, {"AB CD EF"}},
        {"ABCDEFGH", 12, 0, {"AB", "CD", "EF", "GH"}},  // a word wider than the box
        {"ABC", 1, 0, {"A", "B", "C"}},           // one character a line at least
        {"AB CD EF GH", 32, 2, {"AB CD", "EF GH"}},
        {"AB CD EF GH IJ", 32, 2, {"AB CD", "EF GH"}},  // the rest is cut
        {"", 50, 0, {}},
    };
    for (const WrapCase& c : table) EXPECT_EQ(Fonts().WrapText(c.text, c.width, c.maxLines), c.lines) << c.text;
    EXPECT_EQ(Fonts().WrappedHeight("AB CD EF", 39), 16);
}

TEST_F(FontManagerTest, ManyNarrowGlyphsStayInsideTheirLinesAndTheBox) {
    Start();
    ASSERT_EQ(Fonts().SelectFont(0), 0);
    // '.' is one pixel wide: a 40-pixel box takes 40 of them a line, far
    // more than half the box width.
    const std::string dots(400, '.');
    Fonts().DrawTextInBox(dots.c_str(), surface_, 10, 10, 50, 34, 0);
    const test::InkBounds ink = InkOf(surface_);
    EXPECT_EQ(ink.count, 40 * 3) << "three lines of 40 dots";
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 49);
    EXPECT_LE(ink.bottom, 33);
}

TEST_F(FontManagerTest, ALineHeightOfZeroDrawsNothingAndDividesNothing) {
    Start();
    ASSERT_EQ(Fonts().SelectFont(20), 0);  // line gap 0, base line 0
    EXPECT_EQ(Fonts().LineHeight(), 0);
    Fonts().DrawTextInBox("AB CD", surface_, 0, 0, 100, 100, kTextMiddle);
    EXPECT_EQ(InkOf(surface_).count, 0);
    EXPECT_EQ(Fonts().WrappedHeight("AB CD", 10), 0);
}

// The line height is the gap plus the sheet's base line, kept in a byte:
// a damaged sheet's base line beyond it once came out as a negative height.
TEST_F(FontManagerTest, ABaseLineBeyondWhatALineHeightHoldsIsNoFont) {
    struct Case {
        uint16_t baseLine;
        int32_t lineHeight;  // -1: the font is refused
    };
    for (const Case c : {Case{127, 127}, Case{128, -1}, Case{200, -1}, Case{65535, -1}}) {
        SCOPED_TRACE(c.baseLine);
        test::FontBlockBuilder b;
        b.AddFont(test::FixtureFont(415, c.baseLine));  // font 20: line gap 0
        Start();
        fonts_.reset();  // the usual fonts' files closed before the test's own are opened
        fonts_ = std::make_unique<test::FixtureFonts>(dir_, test::FixtureFontBlockA(), b.Bytes());
        ASSERT_EQ(Fonts().SelectFont(0), 0);
        const int32_t before = Fonts().LineHeight();
        if (c.lineHeight < 0) {
            EXPECT_NE(Fonts().SelectFont(20), 0);
            EXPECT_EQ(Fonts().LineHeight(), before);  // the font before stays current
        } else {
            ASSERT_EQ(Fonts().SelectFont(20), 0);
            EXPECT_EQ(Fonts().LineHeight(), c.lineHeight);
        }
        fonts_.reset();
        display_.reset();
    }
}

struct RemapCase {
    int32_t width;
    uint8_t phase;
    int requested;
    int selected;  // -1: refused
};

TEST_F(FontManagerTest, NarrowScreensInAGameTakeSmallerFonts) {
    // selected -1: refused. The fixture blocks hold fonts 0, 5, 6, 10, 12
    // (A) and 8, 17, 18, 20, 22 (B).
    const RemapCase table[] = {
        {320, 8, 4, 22}, {320, 5, 0, 0}, {320, 5, 2, -1}, {320, 8, 2, 5}, {640, 8, 2, -1},
        {320, 8, 0, 5},  {320, 8, 6, 11 /* not in the block */}, {800, 8, 0, 0}, {320, 8, 10, 13},
    };
    for (const RemapCase& c : table) {
        SCOPED_TRACE(::testing::Message() << c.width << " phase " << int(c.phase) << " font " << c.requested);
        TearDown();
        Start(c.width, c.width * 3 / 4, c.phase);
        const int result = Fonts().SelectFont(c.requested);
        const bool inBlocks = c.selected == 0 || c.selected == 5 || c.selected == 22;
        if (inBlocks) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(Fonts().CurrentFontId(), c.selected);
            EXPECT_EQ(Fonts().Slot(c.selected)->loaded, 1);
        } else {
            EXPECT_EQ(result, kFontSelectFailed);
            EXPECT_EQ(Fonts().CurrentFontId(), -1);
            if (c.requested != c.selected && c.requested < MAX_FONT_COUNT) {
                EXPECT_EQ(Fonts().Slot(c.requested)->loaded, 0) << "the font asked for is never read";
            }
        }
    }
}

TEST_F(FontManagerTest, UndefinedIdsFailAndKeepTheCurrentFont) {
    Start();
    ASSERT_EQ(Fonts().SelectFont(10), 0);
    for (int id : {2, 3, 9, 24, 255, -1}) {
        EXPECT_EQ(Fonts().SelectFont(id), kFontSelectFailed) << id;
        EXPECT_EQ(Fonts().CurrentFontId(), 10);
    }
    EXPECT_EQ(Fonts().SelectFont(1), kFontSelectFailed) << "font 1 is not in the fixture block";
    EXPECT_EQ(Fonts().CurrentFontId(), 10);
}

TEST_F(FontManagerTest, ALoadedFontIsNotReadAgain) {
    Start();
    ASSERT_EQ(Fonts().SelectFont(0), 0);
    const uint32_t afterFirst = ArtLoadSerial();
    ASSERT_EQ(Fonts().SelectFont(12), 0);
    EXPECT_GT(ArtLoadSerial(), afterFirst) << "font 12 is read on first use";
    const uint32_t afterSecond = ArtLoadSerial();
    ASSERT_EQ(Fonts().SelectFont(0), 0);
    ASSERT_EQ(Fonts().SelectFont(12), 0);
    EXPECT_EQ(ArtLoadSerial(), afterSecond);
}

TEST_F(FontManagerTest, GappyGlyphTablesIndexRecordsByCodeAndDropGlyphsOffTheSheet) {
    // Only 'A', 'M' and 'Z' (far apart) and a 'Q' whose place lies off
    // the sheet.
    test::FontBlockFont gappy;
    gappy.entry = 95;
    for (const test::PixelGlyph& g : test::FixturePixelFont())
        if (g.code == 'A' || g.code == 'M' || g.code == 'Z' || g.code == 'Q') gappy.glyphs.push_back(g);
    for (test::PixelGlyph& g : gappy.glyphs)
        if (g.code == 'Q') g.sheetXOverride = 4000;
    test::FontBlockBuilder builder;
    builder.AddFont(gappy);
    dir_.Write("gappy.blk", builder.Bytes());
    Start();
    ArtBlock block;
    ASSERT_TRUE(block.Open("gappy.blk"));
    FontManager fonts(&block, &block);
    ASSERT_EQ(fonts.SelectFont(0), 0);
    const FontSlot* slot = fonts.Slot(0);
    EXPECT_EQ(slot->firstCharacter, 'A');
    EXPECT_EQ(slot->glyphCount, 4);
    EXPECT_EQ(fonts.TextWidth("Q"), 0) << "a glyph off its sheet is no glyph";
    EXPECT_EQ(fonts.TextWidth("B"), 0);
    fonts.DrawText("Z", surface_, 20, 20);
    const std::vector<std::string> z = {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"};
    EXPECT_EQ(InkRows(surface_, 20, 20, 5, 7), z) << "Z's own glyph, not the record at Z - A";
    Clear();
    fonts.DrawText("Q", surface_, 20, 20);
    EXPECT_EQ(InkOf(surface_).count, 0);
    block.Release();
}

TEST_F(FontManagerTest, TimesShowAsHoursMinutesSeconds) {
    Start();
    ASSERT_EQ(Fonts().SelectFont(0), 0);
    Fonts().DrawTimeText(3723000, surface_, 10, 10, kTextTime);
    const auto time = InkRows(surface_, 0, 10, 200, 7);
    const int32_t timePen = Fonts().PenX();
    Clear();
    Fonts().DrawText("01 : 02 : 03", surface_, 10, 10);
    EXPECT_EQ(time, InkRows(surface_, 0, 10, 200, 7));
    EXPECT_EQ(timePen, Fonts().PenX());
    Clear();
    Fonts().DrawTimeText(123, surface_, 10, 10, 0);
    const auto number = InkRows(surface_, 0, 10, 200, 7);
    Clear();
    Fonts().DrawText("123", surface_, 10, 10);
    EXPECT_EQ(number, InkRows(surface_, 0, 10, 200, 7));
}

TEST_F(FontManagerTest, VerticalTextRunsDownAndEndsAtItsBottom) {
    Start();
    ASSERT_EQ(Fonts().SelectFont(0), 0);
    Fonts().DrawTextVertical("A B", surface_, 50, 10);
    // A at 10..16, the blank takes a line (8), B at 26..32, each centred.
    EXPECT_EQ(Fonts().PenY(), 10 + 8 + 8 + 8);
    const test::InkBounds ink = InkOf(surface_);
    EXPECT_EQ(ink.top, 10);
    EXPECT_EQ(ink.bottom, 32);
    EXPECT_EQ(ink.left, 48);
    Clear();
    Fonts().DrawTextVerticalBottom("AB", surface_, 50, 100);
    EXPECT_EQ(InkOf(surface_).top, 84);
    EXPECT_EQ(Fonts().PenY(), 100);
    Clear();
    Fonts().DrawTextVerticalBottom("AB", surface_, 50, 12);  // A would start above 0
    EXPECT_EQ(InkOf(surface_).top, 4) << "A dropped, B from 4";
    Fonts().DrawTextVertical("", surface_, 70, 33);
    EXPECT_EQ(Fonts().PenX(), 70);
    EXPECT_EQ(Fonts().PenY(), 33);
}

}  // namespace
}  // namespace velmora
