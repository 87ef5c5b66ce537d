// Reads a whole data file into memory: through the game's file layer
// (archives and loose files, any case, either separator) when it is up,
// else straight from the host's file system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// False when the file cannot be opened or read; `owner` names the reader in
// the file layer's log.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out, const char* owner);

}  // namespace velmora
