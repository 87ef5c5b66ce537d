// The demo set's pixel font: every glyph is one the font block writer lays
// out as it should (seven rows of one width, ink and background only, one
// glyph per character), and it holds what a new player reads: lower case,
// digits and the signs of the game's texts.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/font_block_writer.h"

namespace velmora {
namespace {

TEST(DemoPixelFont, EveryGlyphIsSevenRowsOfOneWidthAndEachCharacterHasOne) {
    const std::vector<test::PixelGlyph> glyphs = test::DemoPixelFont();
    std::set<unsigned char> codes;
    for (const test::PixelGlyph& g : glyphs) {
        SCOPED_TRACE(std::string("glyph '") + char(g.code) + "'");
        EXPECT_TRUE(codes.insert(g.code).second) << "a second glyph for the character";
        // Printable, and not the space (the fonts give it a width).
        EXPECT_GT(g.code, ' ');
        EXPECT_LT(g.code, 127);
        ASSERT_EQ(g.rows.size(), 7u);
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
