// Seeds of the sector-map target: an empty map, a small sound map, the same
// map unstamped, and one with an index past the list.
#include "fuzz_support.h"
#include "support/sector_cache_writer.h"

namespace {

constexpr uint64_t kFingerprint = 0x5EC70A5EC70Aull;

velmora::test::SectorMapEntrySpec Entry(int32_t key, std::vector<uint8_t> indexes) {
    velmora::test::SectorMapEntrySpec e;
    e.key = key;
    e.indexes = std::move(indexes);
    return e;
}

}  // namespace

int main(int argc, char** argv) {
    using velmora::test::SectorMapFileWriter;
    velmora::fuzz::SeedFolder seeds(argc, argv);
    seeds.Add("empty.sxm", SectorMapFileWriter().Bytes(kFingerprint));
    const auto a = Entry(0x00050004, {0, 3}), b = Entry(0x00050005, {3}), c = Entry(0x00060004, {1, 2, 7});
    seeds.Add("three.sxm", SectorMapFileWriter().Entry(a).Entry(b).Entry(c).Bytes(kFingerprint));
    seeds.Add("unstamped.sxm", SectorMapFileWriter().Entry(a).Entry(b).Entry(c).Bytes());
    seeds.Add("index_past.sxm", SectorMapFileWriter().Entry(Entry(0x00010001, {9})).Bytes(kFingerprint));
    return seeds.Finish();
}
