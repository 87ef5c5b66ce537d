// Reader of Windows bitmap files (".bmp"): 8-bit palettised and 24-bit,
// uncompressed, bottom-up or top-down.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "host/display/decoded_bitmap.h"

namespace velmora {

// Decodes a whole file image; on failure returns nothing and, when error is
// given, says why ("not a bitmap file", "unsupported bit depth 4", ...).
std::optional<DecodedBitmap> DecodeBmp(std::span<const uint8_t> file, std::string* error = nullptr);

// Reads and decodes a bitmap file from disk.
std::optional<DecodedBitmap> ReadBmpFile(const std::string& path, std::string* error = nullptr);

}  // namespace velmora
