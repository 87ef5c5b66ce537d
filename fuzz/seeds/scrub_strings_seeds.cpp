// Seeds of the string-list fuzz target: a page byte, then a written
// "scrub.bin": several pages of lists, an empty page, an empty list, and a
// page with more lists than its count.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "support/scrub_writer.h"

int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    using namespace velmora::test;
    ScrubWriter w;
    w.AddPage(StringListPage({{"Scout", "Raider", "Cruiser"}, {}, {"Yes", "No"}}));
    w.AddPage(StringListPage({}, 2));
    w.AddPage(StringListPage({{"one"}, {"two"}}, 1));
    w.AddPage(StringListPage({{"last"}}, std::nullopt, false));
    const std::vector<uint8_t> bytes = w.Bytes();
    for (uint8_t page = 0; page < 4; ++page) {
        std::vector<uint8_t> seed{page};
        seed.insert(seed.end(), bytes.begin(), bytes.end());
        seeds.Add("scrub_page" + std::to_string(page) + ".bin", seed);
    }
    return seeds.Finish();
}
