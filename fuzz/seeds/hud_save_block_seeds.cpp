// Seeds of the save-block fuzz target: a quiet block, one with every shown
// value set, and a short one.
#include <cstdio>
#include <string>
#include <vector>

#include "support/hud_save_block_writer.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 1;
    }
    using namespace velmora::test;
    const std::string folder = argv[1];
    bool ok = WriteHudSaveBlock(folder + "/hud_quiet.bin", {});
    std::vector<int32_t> busy;
    for (int32_t i = 0; i < 32; ++i) busy.push_back(i % 3 == 0 ? -i : i * 1000);
    ok = WriteHudSaveBlock(folder + "/hud_busy.bin", busy) && ok;
    std::vector<uint8_t> cut = BuildHudSaveBlock(busy);
    cut.resize(100);
    FILE* f = std::fopen((folder + "/hud_short.bin").c_str(), "wb");
    ok = f && std::fwrite(cut.data(), 1, cut.size(), f) == cut.size() && ok;
    if (f) std::fclose(f);
    return ok ? 0 : 1;
}
