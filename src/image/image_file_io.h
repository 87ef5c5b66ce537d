// Whole-file reads and writes of the picture readers and the LBM writer.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace velmora {

// Reads the whole file at path into out. False when it cannot be opened or read.
bool ReadImageFileBytes(const char* path, std::vector<uint8_t>& out);

// Creates (or truncates) path and writes data. 1 when the file cannot be
// opened, 2 on a short write, 0 on success.
int WriteImageFileBytes(const char* path, std::span<const uint8_t> data);

}  // namespace velmora
