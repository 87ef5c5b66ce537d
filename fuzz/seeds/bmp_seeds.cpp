// Seeds of fuzz_bmp: 8-bit and 24-bit bitmaps of the BMP writer.
#include <vector>

#include "fuzz_support.h"
#include "support/bmp_writer.h"

// Writes each pixel depth in both row orders. Widths 7 and 5 give rows of 7 and 15 bytes, which
// BMP pads to 8 and 16.
int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    using velmora::test::WriteBmp24;
    using velmora::test::WriteBmp8;
    std::vector<uint8_t> indices(7 * 5);
    // Since 7 is no multiple of 4, row 1 starts with index 3, so swapped rows are noticeable.
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint8_t(i % 4);
    const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    seeds.Add("8bit.bmp", WriteBmp8(7, 5, indices, palette));
    seeds.Add("8bit-top-down.bmp", WriteBmp8(7, 5, indices, palette, true));
    seeds.Add("8bit-full-palette.bmp", WriteBmp8(7, 5, indices, {}));
    std::vector<uint32_t> pixels(5 * 3);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint32_t(i * 0x102030);
    seeds.Add("24bit.bmp", WriteBmp24(5, 3, pixels));
    seeds.Add("24bit-top-down.bmp", WriteBmp24(5, 3, pixels, true));
    return seeds.Finish();
}
