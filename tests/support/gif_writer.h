// GIF fixtures for tests, with a plain LZW encoder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::testing {

struct GifImageFixture {
    uint16_t left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    std::vector<uint8_t> localPalette;  // RGB triples; a power of two entries, or empty
    std::vector<uint8_t> pixels;        // width x height, rows top to bottom
    int minCodeSize = 0;                // 0: from the colour table size (at least 2)
};

struct GifFixture {
    std::string version = "89a";
    uint16_t screenWidth = 0, screenHeight = 0;
    std::vector<uint8_t> globalPalette;  // RGB triples; a power of two entries, or empty
    std::vector<GifImageFixture> images;
    bool withExtensions = false;  // graphic control, comment and application blocks
    bool trailer = true;
};

// The LZW data of one image: the minimum code size byte, the sub-blocks of
// at most 255 bytes and the zero terminator. Starts with a clear code and
// sends another whenever the table fills.
std::vector<uint8_t> EncodeGifLzw(const std::vector<uint8_t>& indices, int minCodeSize);

// Packs codes of the given widths least significant bit first into
// sub-blocks (for hand-made, possibly malformed code streams).
std::vector<uint8_t> PackGifCodes(int minCodeSize, const std::vector<std::pair<int, int>>& codes);

std::vector<uint8_t> BuildGif(const GifFixture& fixture);

}  // namespace velmora::testing
