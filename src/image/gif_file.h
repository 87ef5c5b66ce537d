// GIF pictures (87a and 89a): LZW-coded images with global or local colour
// tables, interlaced or not. The last image of a file is the result.
#pragma once

#include <cstdint>
#include <span>

namespace velmora {

// Reads a GIF picture into pixels (width x height + 256 bytes) and palette
// (780 bytes holding the image's colour table).
// 0 success; -1 a block of an unrecognised type; -2 cannot open; -3 header
// unreadable or no image; -4 not GIF87a/GIF89a; -5 damaged image data (a
// code beyond the table, a looping code chain, a bad code size or data
// ending inside an image); -10 no colour table; 8 out of memory.
int ReadGifFile(const char* path, uint8_t*& pixels, uint8_t*& palette, int32_t& width,
                int32_t& height);
int ReadGifData(std::span<const uint8_t> file, const char* path, uint8_t*& pixels,
                uint8_t*& palette, int32_t& width, int32_t& height);

}  // namespace velmora
