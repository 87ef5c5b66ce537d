// Seeds of fuzz_cursor_art: art blocks of the art-block writer holding
// cursor frames of different sizes (16-bit, compressed and not), 8-bit
// frames with a palette, frames placed on a shared image, and a frame of
// another pixel size among them.
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "support/art_block_writer.h"

namespace {

std::vector<uint8_t> Seed(uint8_t selector, uint8_t first, const std::vector<uint8_t>& block) {
    std::vector<uint8_t> bytes{selector, first};
    bytes.insert(bytes.end(), block.begin(), block.end());
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    using velmora::test::ArtBlockWriter;
    velmora::fuzz::SeedFolder seeds(argc, argv);
    ArtBlockWriter frames;
    for (int f = 0; f < 4; ++f) {
        std::vector<uint16_t> pixels(size_t((4 + f) * (3 + 2 * f)));
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint16_t(i * 977 + f);
        frames.AddImage("frame", 4 + f, 3 + 2 * f, 16, f % 2 ? 4 : 0,
                        velmora::test::PixelBytes16(pixels));
    }
    for (int f = 0; f < 2; ++f) frames.AddSharedImage("placed", uint32_t(f), 4, 3, 16, 0, 1, 1);
    seeds.Add("four-frames-16.blk", Seed(0x03, 0, frames.Bytes()));
    seeds.Add("placed-frames-8.blk", Seed(0x05, 4, frames.Bytes()));

    std::vector<uint8_t> palette(765);
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i * 7);
    ArtBlockWriter indexed;
    const int pal = indexed.AddPalette("palette", palette);
    std::vector<uint8_t> indices(10 * 6);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint8_t(i * 13);
    indexed.AddImage("indexed", 10, 6, 8, 0, indices, uint16_t(pal));
    indexed.AddImage("indexed packed", 10, 6, 8, 3, indices, uint16_t(pal));
    indexed.AddImage("true colour", 2, 2, 24, 0, std::vector<uint8_t>(12, 0x80));
    seeds.Add("indexed-two-16.blk", Seed(0x01, 1, indexed.Bytes()));
    seeds.Add("mixed-three-8.blk", Seed(0x06, 1, indexed.Bytes()));
    return seeds.Finish();
}
