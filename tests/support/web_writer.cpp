/*
 * Builds "WEB1" sample images: an 84-byte header, then 32-bit words of packed codes. EncodeWeb
 * searches for the codes that best follow the samples and fills in the spec's sample counts, so it
 * has to run before MakeWeb writes a header from that spec. PackFirstWord and PackWord make words
 * from codes chosen by hand.
 */
#include "support/web_writer.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/base/byte_io.h"
#include "platform/sound/sample_decoder.h"

namespace velmora::test {

std::vector<uint8_t> MakeWebHeader(const WebSpec& spec) {
    std::vector<uint8_t> h(84, 0);
    std::memcpy(h.data(), "WEB1", 4);
    StoreU32LE(&h[4], spec.sampleCount);
    StoreU32LE(&h[8], spec.rate);
    StoreU16LE(&h[62], spec.codeWidth);
    StoreI16LE(&h[64], spec.samplesPerBlock);
    StoreI32LE(&h[68], spec.bytesPerBlock);
    return h;
}

std::vector<uint8_t> MakeWeb(const WebSpec& spec, const std::vector<uint32_t>& words) {
    std::vector<uint8_t> out = MakeWebHeader(spec);
    ByteWriter w;
    for (uint32_t word : words) w.U32(word);
    out.insert(out.end(), w.Data().begin(), w.Data().end());
    return out;
}

uint32_t PackFirstWord(uint8_t row, const std::vector<uint8_t>& codes, int codeWidth) {
    // The row takes the low byte and the codes follow from bit 8: row 5 with 4-bit codes 1 and 2
    // gives 0x2105. Codes are not masked, so each must fit in codeWidth bits.
    uint32_t word = row;
    int bit = 8;
    for (uint8_t c : codes) {
        word |= uint32_t(c) << bit;
        bit += codeWidth;
    }
    return word;
}

uint32_t PackWord(const std::vector<uint8_t>& codes, int codeWidth) {
    uint32_t word = 0;
    int bit = 0;
    for (uint8_t c : codes) {
        word |= uint32_t(c) << bit;
        bit += codeWidth;
    }
    return word;
}

namespace {

// Encodes one block with one row from the given state; returns the error.
int64_t EncodeBlock(const std::vector<int16_t>& samples, size_t first, int width, int words, uint8_t row,
                    int16_t& value, int16_t& slope, std::vector<uint32_t>* out) {
    const int codes = 1 << width;
    int64_t error = 0;
    size_t index = first;
    for (int w = 0; w < words; ++w) {
        // The row shortens the first word: at width 4 it holds 6 codes, later words 8.
        int firstBit = w == 0 ? 8 : 0;
        uint32_t word = w == 0 ? row : 0;
        // A code never straddles two words; at width 3 a later word holds 10 codes and its top two
        // bits stay zero.
        for (int bit = firstBit; bit + width <= 32; bit += width) {
            // Past the last sample the target is the current value, so the filler codes are those
            // that move it least.
            int target = index < samples.size() ? samples[index] : value;
            int best = 0;
            int64_t bestErr = std::numeric_limits<int64_t>::max();
            for (int c = 0; c < codes; ++c) {
                // A code changes the slope, and the slope then changes the value; both wrap to 16
                // bits.
                int16_t s = int16_t(slope + CodeBookEntry(uint16_t(width), row, uint8_t(c)));
                int16_t v = int16_t(value + s);
                int64_t e = std::llabs(int64_t(v) - target);
                // Strictly less, so the lowest code wins a tie.
                if (e < bestErr) {
                    bestErr = e;
                    best = c;
                }
            }
            slope = int16_t(slope + CodeBookEntry(uint16_t(width), row, uint8_t(best)));
            value = int16_t(value + slope);
            word |= uint32_t(best) << bit;
            error += bestErr;
            ++index;
        }
        if (out) out->push_back(word);
    }
    return error;
}

}  // namespace

std::vector<uint32_t> EncodeWeb(const std::vector<int16_t>& samples, WebSpec& spec) {
    const int width = spec.codeWidth;
    const int words = spec.bytesPerBlock / 4;
    // Must come out above zero, or the block loop below would not advance.
    const uint32_t perBlock = SamplesPerBlock(uint16_t(width), words);
    spec.samplesPerBlock = int16_t(perBlock);
    spec.sampleCount = uint32_t(samples.size());
    std::vector<uint32_t> out;
    int16_t value = 0, slope = 0;
    for (size_t first = 0; first < samples.size(); first += perBlock) {
        uint8_t bestRow = 0;
        int64_t bestErr = std::numeric_limits<int64_t>::max();
        // Tries every third row, 86 trial encodings for each block.
        for (int row = 0; row < 256; row += 3) {
            // Trials run on copies and write no words; the real state advances once, with the best
            // row, and carries over into the next block.
            int16_t v = value, s = slope;
            int64_t e = EncodeBlock(samples, first, width, words, uint8_t(row), v, s, nullptr);
            if (e < bestErr) {
                bestErr = e;
                bestRow = uint8_t(row);
            }
        }
        EncodeBlock(samples, first, width, words, bestRow, value, slope, &out);
    }
    return out;
}

}  // namespace velmora::test
