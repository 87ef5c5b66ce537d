// Writer of the screen manager's 64-word save block: the shown values
// given, then zeros up to 64 words (little-endian 32-bit words).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::test {

std::vector<uint8_t> BuildHudSaveBlock(const std::vector<int32_t>& words);
bool WriteHudSaveBlock(const std::string& path, const std::vector<int32_t>& words);

}  // namespace velmora::test
