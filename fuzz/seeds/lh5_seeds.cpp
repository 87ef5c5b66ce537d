// Seeds of fuzz_lh5: a u32 original size then the packed bytes, from the
// lh5 encoder; and a member that claims a large size from nothing.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/base/byte_io.h"
#include "support/lh5_encoder.h"

namespace {

std::vector<uint8_t> Member(const std::vector<uint8_t>& data, const velmora::test::Lh5EncodeOptions& options = {}) {
    std::vector<uint8_t> packed = velmora::test::Lh5Encode(data, options);
    std::vector<uint8_t> out(4);
    velmora::StoreU32LE(out.data(), uint32_t(data.size()));
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    std::string text;
    for (int i = 0; i < 200; ++i) text += "The fortress drifts over hex " + std::to_string(i * 7 % 31) + ". ";
    const std::vector<uint8_t> prose(text.begin(), text.end());
    seeds.Add("text.lh5", Member(prose));
    velmora::test::Lh5EncodeOptions literals;
    literals.useMatches = false;
    seeds.Add("literals-only.lh5", Member(prose, literals));
    velmora::test::Lh5EncodeOptions smallBlocks;
    smallBlocks.maxBlockCodes = 64;
    seeds.Add("small-blocks.lh5", Member(prose, smallBlocks));
    std::vector<uint8_t> binary(9000);
    uint32_t v = 1;
    for (auto& b : binary) {
        v = v * 1103515245u + 12345u;
        b = uint8_t((v >> 16) % 3 == 0 ? v >> 24 : 0);
    }
    seeds.Add("binary.lh5", Member(binary));
    seeds.Add("empty.lh5", Member({}));

    // Regression: a large size claimed with no packed bytes at all (the
    // size is taken modulo the target's limit: the largest it allows).
    std::vector<uint8_t> nothing(4);
    velmora::StoreU32LE(nothing.data(), (256u << 10) - 1);
    seeds.Add("large-from-nothing.lh5", nothing);
    // The same with a cut stream.
    std::vector<uint8_t> cut = Member(prose);
    cut.resize(4 + (cut.size() - 4) / 2);
    seeds.Add("cut.lh5", cut);
    return seeds.Finish();
}
