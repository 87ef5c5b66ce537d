// ".web" sample fixtures: an 84-byte header and words of codes.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora::test {

struct WebSpec {
    uint32_t sampleCount = 0;  // 16-bit samples, both channels counted
    uint32_t rate = 22050;
    uint16_t codeWidth = 4;
    int16_t samplesPerBlock = 6;
    int32_t bytesPerBlock = 4;
};

// The header alone.
std::vector<uint8_t> MakeWebHeader(const WebSpec& spec);
// Header followed by the words (little-endian).
std::vector<uint8_t> MakeWeb(const WebSpec& spec, const std::vector<uint32_t>& words);

// A word of codes: the block's first word holds the row in bits 0-7.
uint32_t PackFirstWord(uint8_t row, const std::vector<uint8_t>& codes, int codeWidth);
uint32_t PackWord(const std::vector<uint8_t>& codes, int codeWidth);

// Encodes samples (interleaved as they should come out) greedily: for each
// block the row whose choice of codes tracks the input best, for each sample
// the code that lands nearest. The output decodes to an approximation of the
// input and has the header's fields filled in (spec.sampleCount is set).
std::vector<uint32_t> EncodeWeb(const std::vector<int16_t>& samples, WebSpec& spec);

}  // namespace velmora::test
