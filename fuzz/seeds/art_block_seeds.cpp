// Seeds of fuzz_art_block: blocks of the art-block writer with every entry
// type and compression method, and a few damaged ones.
#include <vector>

#include "fuzz_support.h"
#include "support/art_block_writer.h"

// Fills one block with entries that refer to each other by index, then derives the other seeds
// from it. Each variant starts from its own copy of the full block, so one kind of damage never
// carries over into the next.
int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    using velmora::test::ArtBlockWriter;

    std::vector<uint8_t> indices(24 * 10);
    // Each 24-pixel row has six zeros, six 0x91 and twelve changing values, giving the compression
    // methods both runs and unlike bytes.
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint8_t(i % 24 < 6 ? 0 : (i % 24 < 12 ? 0x91 : i * 5));
    std::vector<uint8_t> palette(765);
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i * 3);
    std::vector<uint16_t> high(12 * 8);
    for (size_t i = 0; i < high.size(); ++i) high[i] = uint16_t(i * 301);

    ArtBlockWriter all;
    const int pal = all.AddPalette("palette", palette);
    for (int method : {0, 2, 3, 4}) all.AddImage("indexed", 24, 10, 8, method, indices, uint16_t(pal));
    const int wide = all.AddImage("high", 12, 8, 16, 4, velmora::test::PixelBytes16(high));
    all.AddImage("true", 4, 4, 24, 0, std::vector<uint8_t>(48, 0x40));
    // The literal 1 means the method 0 image added right after the palette, so this entry repeats
    // its size, depth and method. Adding anything earlier would shift that index.
    all.AddSharedImage("placed", 1, 24, 10, 8, 0, 5, 6, uint16_t(pal));
    all.AddSharedImage("placed wide", uint32_t(wide), 12, 8, 16, 4, 7, 8);
    all.AddHeaderOnly("header");
    std::vector<uint16_t> glyphs(256, 65535);
    glyphs['A'] = 11;
    all.AddFont("font", "Tiny", glyphs, uint16_t(pal));
    const uint16_t metrics[5] = {1, 9, 2, 3, 4};
    all.AddFontSheet("sheet", 24, 10, 2, metrics, indices, uint16_t(pal));
    all.AddGlyph("glyph", 0, 1, 5, 7, 2, 3);
    all.AddLink("link", 2);
    seeds.Add("every-type.blk", all.Bytes());

    ArtBlockWriter reversed = all;
    reversed.ReverseRecords(true);
    seeds.Add("records-reversed.blk", reversed.Bytes());

    ArtBlockWriter badLink = all;
    badLink.AddLink("loop", uint16_t(badLink.Count() - 1));
    badLink.AddSharedImage("far", 9999, 4, 4, 8, 4, 0, 0);
    seeds.Add("bad-links.blk", badLink.Bytes());

    ArtBlockWriter badSize = all;
    // A size this near the 32-bit limit wraps when added to an offset: 0xFFFFFF00 + 0x100 is 0.
    badSize.SetSize(1, 0xFFFFFF00u);
    badSize.SetOffset(2, 0x7FFFFFFFu);
    seeds.Add("bad-sizes.blk", badSize.Bytes());

    std::vector<uint8_t> cut = all.Bytes();
    cut.resize(cut.size() / 2);
    seeds.Add("cut.blk", cut);
    return seeds.Finish();
}
