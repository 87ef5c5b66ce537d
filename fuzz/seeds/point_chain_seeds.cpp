// Seeds of the point-chain fuzz target: exported chains of a fresh map, a
// map cut by stamps, and a chain of another size.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "gui/point_chain.h"

namespace {

std::vector<uint8_t> Seed(const velmora::PointChainExport& form) {
    std::vector<uint8_t> out = {uint8_t(form.width), uint8_t(form.width >> 8), uint8_t(form.rowCount),
                                uint8_t(form.rowCount >> 8)};
    const size_t at = out.size();
    out.resize(at + form.pairs.size() * 4);
    if (!form.pairs.empty()) std::memcpy(out.data() + at, form.pairs.data(), form.pairs.size() * 4);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    using velmora::PointChain;
    PointChain fresh(20, 0, 63);
    seeds.Add("fresh.bin", Seed(fresh.Export()));
    PointChain cut(100, 0, 199);
    for (int r = 10; r < 60; ++r) cut.RemoveSpan(r, r, r * 2 + 5);
    cut.RemoveSpan(80, 0, 199);
    seeds.Add("cut.bin", Seed(cut.Export()));
    return seeds.Finish();
}
