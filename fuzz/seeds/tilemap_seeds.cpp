// Seeds of fuzz_tilemap: masks and tile maps of the tests' writer.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "support/tilemap_writer.h"

// Builds one tile map per listed size, fills it with alternating 0 and 1, and adds it as a seed
// named after its dimensions.
int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    const struct {
        int16_t w, h;
    } sizes[] = {{2, 2}, {6, 4}, {5, 3}, {64, 32}};
    for (auto s : sizes) {
        velmora::test::TilemapFileSpec spec;
        spec.width = s.w;
        spec.height = s.h;
        spec.rows.resize(size_t(s.w) * size_t(s.h));
        // Taken row by row, even widths give vertical stripes; at width 5 the second row starts at
        // i = 5 with 1, giving a checkerboard.
        for (size_t i = 0; i < spec.rows.size(); ++i) spec.rows[i] = uint8_t(i % 2);
        seeds.Add("map-" + std::to_string(s.w) + "x" + std::to_string(s.h) + ".msk", velmora::test::BuildTilemapFile(spec));
    }
    return seeds.Finish();
}
