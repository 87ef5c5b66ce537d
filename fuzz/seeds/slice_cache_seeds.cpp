// Seeds of the slice-cache target: a cut of two outlines, an empty cut, a
// point list, one unstamped and one with a count past its bytes.
#include "fuzz_support.h"
#include "support/slice_cache_writer.h"

namespace {

constexpr uint64_t kFingerprint = 0x51CE51CE51CEull;
constexpr float kMatrix[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 300.5f, 12, -40, 1};

}  // namespace

int main(int argc, char** argv) {
    using velmora::test::SliceCacheWriter;
    velmora::fuzz::SeedFolder seeds(argc, argv);
    const velmora::test::SlicePolygonSpec square{{{0, 5, 0}, {10, 5, 0}, {10, 5, 10}, {0, 5, 10}}, {}};
    const velmora::test::SlicePolygonSpec triangle{{{20, 5, 0}, {30, 5, 0}, {25, 5, 8}}, {}};
    seeds.Add("two_outlines.m", SliceCacheWriter().Matrix(kMatrix).Polygons({square, triangle}).MBytes(kFingerprint));
    seeds.Add("empty_cut.m", SliceCacheWriter().Matrix(kMatrix).MBytes(kFingerprint));
    seeds.Add("points.p", SliceCacheWriter().Matrix(kMatrix).Points(square.points).PBytes(kFingerprint));
    seeds.Add("unstamped.m", SliceCacheWriter().Matrix(kMatrix).Polygons({square}).MBytes());
    seeds.Add("count_past.p", SliceCacheWriter().Matrix(kMatrix).Points({{1, 2, 3}}, 1000).PBytes(kFingerprint));
    return seeds.Finish();
}
