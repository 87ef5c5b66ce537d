// Seeds of the string-list fuzz target: a page byte, then a written
// "scrub.bin": several pages of lists, an empty page, an empty list, and a
// page with more lists than its count.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/scrub_writer.h"

namespace {

bool Write(const std::string& path, uint8_t page, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.put(char(page));
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 1;
    }
    using namespace velmora::test;
    const std::string folder = argv[1];
    ScrubWriter w;
    w.AddPage(StringListPage({{"Scout", "Raider", "Cruiser"}, {}, {"Yes", "No"}}));
    w.AddPage(StringListPage({}, 2));
    w.AddPage(StringListPage({{"one"}, {"two"}}, 1));
    w.AddPage(StringListPage({{"last"}}, std::nullopt, false));
    const std::vector<uint8_t> bytes = w.Bytes();
    bool ok = true;
    for (uint8_t page = 0; page < 4; ++page)
        ok = Write(folder + "/scrub_page" + std::to_string(page) + ".bin", page, bytes) && ok;
    return ok ? 0 : 1;
}
