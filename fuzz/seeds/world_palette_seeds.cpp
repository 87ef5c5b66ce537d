// Seeds of fuzz_world_palette: a whole palette file, a short one ending
// inside a triple and a long one, for the first world, a later world and
// an index out of range.
#include <cstdint>
#include <vector>

#include "fuzz_support.h"

namespace {

std::vector<uint8_t> Seed(uint8_t world, size_t size) {
    std::vector<uint8_t> bytes{world};
    for (size_t i = 0; i < size; ++i) bytes.push_back(uint8_t(255 - i % 256));
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    seeds.Add("greyvale-whole.col", Seed(0, 768));
    seeds.Add("glacier-short.col", Seed(6, 100));
    seeds.Add("fort-long.col", Seed(12, 900));
    seeds.Add("world-out-of-range.col", Seed(0xF3, 768));
    return seeds.Finish();
}
