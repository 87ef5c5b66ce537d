// FLI/FLC fixtures for tests: frames made of chunks, with encoders for the
// common chunk types.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora::testing {

struct FlicChunk {
    uint16_t type = 0;
    std::vector<uint8_t> data;  // without the 6-byte chunk header
};

struct FlicFrame {
    std::vector<FlicChunk> chunks;
    uint16_t magic = 0xF1FA;
};

struct FlicFixture {
    uint16_t magic = 0xAF11;  // 0xAF11 FLI, 0xAF12 FLC
    uint16_t width = 0, height = 0;
    uint16_t depth = 8;
    int32_t frameCount = -1;  // header's frame count; -1: the number of frames
    bool prefixChunk = false; // an FLC prefix chunk (0xF100) before the first frame
    std::vector<FlicFrame> frames;
};

std::vector<uint8_t> BuildFlic(const FlicFixture& fixture);

// One frame's bytes: the 16-byte frame header and its chunks.
std::vector<uint8_t> BuildFlicFrame(const FlicFrame& frame);

// Chunk encoders.
FlicChunk FlicColour256Chunk(const std::vector<uint8_t>& palette);  // 768 bytes, one packet
FlicChunk FlicColour64Chunk(const std::vector<uint8_t>& palette);   // components 0..63
FlicChunk FlicCopyChunk(const std::vector<uint8_t>& pixels);
FlicChunk FlicBlackChunk();
FlicChunk FlicByteRunChunk(const std::vector<uint8_t>& pixels, uint16_t width, uint16_t height);
// Byte delta (FLI): the lines that differ, each coded as one copy packet of
// the span of changed bytes (split into pieces of at most 127).
FlicChunk FlicByteDeltaChunk(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                             uint16_t width, uint16_t height);

}  // namespace velmora::testing
