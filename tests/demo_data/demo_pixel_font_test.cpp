// The demo set's pixel font: every glyph is one the font block writer lays
// out as it should (seven rows of one width, nine for the letters with
// tails, ink and background only, one glyph per character), small letters
// that read as small letters, and it holds what a new player reads: lower case,
// digits and the signs of the game's texts.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/font_block_writer.h"

namespace velmora {
namespace {

bool HasTail(unsigned char c) { return std::string("gjpqy").find(char(c)) != std::string::npos; }

TEST(DemoPixelFont, EveryGlyphIsSevenRowsOfOneWidthAndEachCharacterHasOne) {
    const std::vector<test::PixelGlyph> glyphs = test::DemoPixelFont();
    std::set<unsigned char> codes;
    for (const test::PixelGlyph& g : glyphs) {
        SCOPED_TRACE(std::string("glyph '") + char(g.code) + "'");
        EXPECT_TRUE(codes.insert(g.code).second) << "a second glyph for the character";
        // Printable, and not the space (the fonts give it a width).
        EXPECT_GT(g.code, ' ');
        EXPECT_LT(g.code, 127);
        ASSERT_EQ(g.rows.size(), HasTail(g.code) ? 9u : 7u);
        const size_t width = g.rows[0].size();
        EXPECT_GE(width, 1u);
        EXPECT_LE(width, 5u);
        int ink = 0;
        for (const std::string& row : g.rows) {
            EXPECT_EQ(row.size(), width) << row;
            for (char c : row) {
                EXPECT_TRUE(c == '#' || c == '.') << row;
                ink += c == '#';
            }
        }
        EXPECT_GT(ink, 0);
        EXPECT_EQ(g.xOffset, 0);
        EXPECT_EQ(g.yOffset, 0);
        EXPECT_EQ(g.sheetXOverride, -1);
    }
    std::string wanted = "!\"#%&'()+,-./:;?\\";
    for (char c = 'a'; c <= 'z'; ++c) wanted += c;
    for (char c = 'A'; c <= 'Z'; ++c) wanted += c;
    for (char c = '0'; c <= '9'; ++c) wanted += c;
    for (char c : wanted) EXPECT_EQ(codes.count(static_cast<unsigned char>(c)), 1u) << "no glyph for '" << c << "'";
}

TEST(DemoPixelFont, SmallLettersSitLowAndTheirTailsHangBelowTheBaseLine) {
    // A small letter is not a capital: letters without an ascender leave
    // the two top rows empty (a "p" drawn as a raised "P" reads as one),
    // and the tails of g, j, p, q and y reach under the capitals' base.
    const std::string ascenders = "bdfhijklt";  // and the dotted letters
    for (const test::PixelGlyph& g : test::DemoPixelFont()) {
        if (g.code < 'a' || g.code > 'z') continue;
        SCOPED_TRACE(std::string("glyph '") + char(g.code) + "'");
        if (ascenders.find(char(g.code)) == std::string::npos) {
            EXPECT_EQ(g.rows[0].find('#'), std::string::npos);
            EXPECT_EQ(g.rows[1].find('#'), std::string::npos);
        }
        if (HasTail(g.code)) {
            EXPECT_NE(g.rows[7].find('#'), std::string::npos);
            EXPECT_NE(g.rows[8].find('#'), std::string::npos);
        }
    }
}

TEST(DemoPixelFont, KeepsTheFixtureFontsGlyphsAsTheyAre) {
    // The demo font extends the fixture font; the fixture's letters are
    // not redrawn, so both sets read alike.
    const std::vector<test::PixelGlyph> fixture = test::FixturePixelFont();
    const std::vector<test::PixelGlyph> demo = test::DemoPixelFont();
    ASSERT_GT(demo.size(), fixture.size());
    for (size_t i = 0; i < fixture.size(); ++i) {
        EXPECT_EQ(demo[i].code, fixture[i].code);
        EXPECT_EQ(demo[i].rows, fixture[i].rows);
    }
}

}  // namespace
}  // namespace velmora
