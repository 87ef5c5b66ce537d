/*
 * Builds a fixed 256-byte block, dropping words past the 64th, and saves it to a file.
 */
#include "support/hud_save_block_writer.h"

#include <cstdio>

#include "platform/base/byte_io.h"

namespace velmora::test {

std::vector<uint8_t> BuildHudSaveBlock(const std::vector<int32_t>& words) {
    ByteWriter w;
    for (size_t i = 0; i < 64; ++i) w.I32(i < words.size() ? words[i] : 0);
    return w.Take();
}

bool WriteHudSaveBlock(const std::string& path, const std::vector<int32_t>& words) {
    const std::vector<uint8_t> bytes = BuildHudSaveBlock(words);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs first, so a short write still closes the file, and a failed close also returns
    // false.
    return std::fclose(f) == 0 && ok;
}

}  // namespace velmora::test
