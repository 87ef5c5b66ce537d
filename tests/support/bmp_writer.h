// Writes Windows bitmap files (".bmp") for tests: 8-bit palettised and
// 24-bit, bottom-up (the usual layout) or top-down.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::test {

// indices: width x height palette indices, rows top to bottom. palette:
// paletteCount colours 0x00RRGGBB (0 writes a palette of 256 with the
// colours-used field left 0).
std::vector<uint8_t> WriteBmp8(int width, int height, const std::vector<uint8_t>& indices,
                               const std::vector<uint32_t>& palette, bool topDown = false);

// pixels: width x height colours 0x00RRGGBB, rows top to bottom.
std::vector<uint8_t> WriteBmp24(int width, int height, const std::vector<uint32_t>& pixels, bool topDown = false);

// Writes the bytes to path; false on failure.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace velmora::test
