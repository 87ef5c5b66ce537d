// Seeds of fuzz_font_manager: the fixture font blocks A and B of the font
// block writer (fonts at the font table's entries), one with glyph gaps and
// a glyph placed off its sheet, and one whose sheet entry is missing.
#include <vector>

#include "fuzz_support.h"
#include "support/font_test_blocks.h"

int main(int argc, char** argv) {
    using namespace velmora::test;
    velmora::fuzz::SeedFolder seeds(argc, argv);
    seeds.Add("fixture-a.blk", FixtureFontBlockA());
    seeds.Add("fixture-b.blk", FixtureFontBlockB());
    FontBlockBuilder damaged;
    FontBlockFont font = FixtureFont(95);
    font.glyphs.resize(font.glyphs.size() / 2);
    if (!font.glyphs.empty()) font.glyphs[0].sheetXOverride = 4000;
    font.withPalette = false;
    damaged.AddFont(font);
    damaged.AddFont(FixtureFont(195, 0));
    seeds.Add("gaps-and-off-sheet.blk", damaged.Bytes());
    std::vector<uint8_t> cut = FixtureFontBlockA();
    cut.resize(cut.size() * 2 / 3);
    seeds.Add("cut.blk", cut);
    return seeds.Finish();
}
