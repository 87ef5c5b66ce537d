// Seeds of the set-up payload target: a choice of every mark, a block of a
// person with names filling their fields, a block with every field out of
// range, and texts of several lines, one of them too long.
#include <string>
#include <vector>

#include "fuzz_support.h"

int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    for (uint8_t mark = 0; mark < 3; ++mark)
        seeds.Add("choice" + std::to_string(mark), std::vector<uint8_t>{0x00, 2, 0, 1, 3, 2, 1, 1, mark});
    std::vector<uint8_t> block(126, 0);
    block[0] = 0x01 | (3 << 2);  // a block for slot 1
    block[1 + 0] = 0;
    block[1 + 1] = 1;
    block[1 + 2] = 1;
    for (int i = 0; i < 20; ++i) block[size_t(1 + 3 + i)] = uint8_t('A' + i);
    for (int i = 0; i < 32; ++i) block[size_t(1 + 93 + i)] = uint8_t('a' + i % 26);
    block[1 + 55] = 2;
    block[1 + 57] = 3;
    seeds.Add("block", block);
    std::vector<uint8_t> wild(126, 0xFF);
    wild[0] = 0x01 | (4 << 2);
    seeds.Add("block-wild", wild);
    std::string text = std::string(1, char(0x02 | (2 << 2))) + "one\x01two\x01" + std::string(70, 'x') + "\x01" "four\x01" "five\x01";
    seeds.Add("text", text);
    return seeds.Finish();
}
