// Seeds of the shape-cache target: a packed mountain grid and a ledge grid,
// each stamped, and the mountain grid unstamped.
#include "fuzz_support.h"
#include "support/height_grid_writer.h"
#include "support/sector_cache_writer.h"

namespace {

constexpr uint64_t kFingerprint = 0x5A4E5A4E5A4Eull;

// The bytes come in by value, so the stamp goes onto a copy. That lets the mountain grid be added
// stamped first and still be unstamped for the next seed.
std::vector<uint8_t> Stamped(std::vector<uint8_t> bytes) {
    velmora::test::AppendTestCacheStamp(&bytes, kFingerprint);
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace velmora::test;
    velmora::fuzz::SeedFolder seeds(argc, argv);
    HeightGridHeaderSpec packed = ConsistentHeightGridHeader(-10, -12, 10, 12, 2);
    packed.maxY = 30;
    // 255 steps of this scale make 30, the maxY set above, so the two must change together.
    packed.scale = 30.0f / 255.0f;
    packed.packed = 1;
    std::vector<uint8_t> samples;
    // Multiplying by 37 and keeping the low byte gives 0, 37, 74 and so on, wrapping to 3 at k =
    // 7; no value repeats within 256 samples.
    for (int k = 0; k < packed.columns * packed.rows; ++k) samples.push_back(uint8_t((k * 37) & 0xFF));
    const std::vector<uint8_t> mountain = HeightGridRecordWriter().Prefix(2).Header(packed).ByteSamples(samples).Bytes();
    seeds.Add("mountain.H", Stamped(mountain));
    seeds.Add("mountain_unstamped.H", mountain);
    HeightGridHeaderSpec ledge = ConsistentHeightGridHeader(-5, -5, 5, 5, 1);
    ledge.minY = -8;
    ledge.scale = 8.0f / 255.0f;
    ledge.packed = 1;
    // The 121 samples are 11 * 11, the whole points from -5 to 5 on both axes.
    seeds.Add("ledge.H",
              Stamped(HeightGridRecordWriter().Prefix(3).Header(ledge).ByteSamples(std::vector<uint8_t>(121, 100)).Bytes()));
    return seeds.Finish();
}
