/*
 * Expands packed code words into 16-bit samples. DecodeSamples picks the code book for the state's
 * code width and runs a loop compiled for that width, so the loop itself never tests it. The low
 * byte of a block's first word selects the book row, and codes fill the bits above it. Position,
 * value and slope are written back to the caller's state, so one stream can be decoded over
 * several calls.
 */
#include "platform/sound/sample_decoder.h"

#include <array>

namespace velmora {

namespace {

constexpr int32_t kQ1[2] = {-33000, 33000};
constexpr int32_t kQ2[4] = {-47000, -10152, 10152, 47000};
constexpr int32_t kQ3[8] = {-65000, -33280, -14040, -4160, 4160, 14040, 33280, 65000};
constexpr int32_t kQ4[16] = {-97000, -70713, -49664, -33271, -20952, -12125, -6208, 776,
                             2619,   6208,   12125,  20952,  33271,  49664,  70713, 97000};

template <int Bits>
struct CodeBook {
    static constexpr int kCodes = 1 << Bits;
    std::array<std::array<int16_t, kCodes>, 256> rows{};
    // The largest product, 97000 * 256 / 1024 = 24250, fits int16_t, so the cast loses nothing. In
    // row 0 the 4-bit code 7 gives 776 / 1024 = 0 and leaves the slope as it is.
    constexpr explicit CodeBook(const int32_t (&q)[kCodes]) {
        for (int r = 0; r < 256; ++r)
            for (int c = 0; c < kCodes; ++c)
                // C++ division truncates toward zero, as the book requires.
                rows[r][c] = int16_t(q[c] * (r + 1) / 1024);
    }
};

// The four books, built at compile time.
constexpr CodeBook<1> kBook1(kQ1);
constexpr CodeBook<2> kBook2(kQ2);
constexpr CodeBook<3> kBook3(kQ3);
constexpr CodeBook<4> kBook4(kQ4);

static_assert(kBook4.rows[0][0] == -94 && kBook4.rows[0][7] == 0 && kBook4.rows[0][15] == 94);
static_assert(kBook4.rows[255][0] == -24250 && kBook4.rows[255][7] == 194);

// Codes in bits [firstBit, 32) of a word, lowest first, each one table load
// and two wrapping additions.
template <int Bits>
inline void DecodeWord(uint32_t word, int firstBit, const int16_t* row, uint16_t& value,
                       uint16_t& slope, int16_t*& out) {
    constexpr uint32_t kMask = (1u << Bits) - 1;
    // Bits that do not make a whole code are skipped: at width 3 a full word gives 10 codes and
    // leaves its top 2 bits unread, while a start at bit 8 gives exactly 8.
    for (int bit = firstBit; bit + Bits <= 32; bit += Bits) {
        slope = uint16_t(slope + uint16_t(row[(word >> bit) & kMask]));
        value = uint16_t(value + slope);
        *out++ = int16_t(value);
    }
}

template <int Bits>
void Decode(SampleDecoderState& s, uint16_t count, const CodeBook<Bits>& book) {
    const uint32_t* in = s.input;
    int16_t* out = s.output;
    uint16_t value = uint16_t(s.value);
    uint16_t slope = uint16_t(s.slope);
    // This floor has to match the one in SamplesPerBlock, or the caller's output would be sized
    // for another word count.
    const int words = s.wordsPerBlock < 1 ? 1 : s.wordsPerBlock;
    for (uint32_t block = 0; block < count; ++block) {
        uint32_t first = *in++;
        // The row holds for the whole block, while value and slope run on into the next one.
        const int16_t* row = book.rows[first & 0xff].data();
        DecodeWord<Bits>(first, 8, row, value, slope, out);
        for (int w = 1; w < words; ++w) DecodeWord<Bits>(*in++, 0, row, value, slope, out);
    }
    s.input = in;
    s.output = out;
    s.value = int16_t(value);
    s.slope = int16_t(slope);
}

}  // namespace

uint16_t EffectiveCodeWidth(uint16_t codeWidth) {
    return codeWidth >= 1 && codeWidth <= 4 ? codeWidth : 3;
}

uint32_t SamplesPerBlock(uint16_t codeWidth, int32_t wordsPerBlock) {
    uint32_t b = EffectiveCodeWidth(codeWidth);
    uint32_t words = wordsPerBlock < 1 ? 1 : uint32_t(wordsPerBlock);
    // Two words at width 3 give 24 / 3 + 1 * (32 / 3) = 8 + 10 = 18 samples.
    return 24 / b + (words - 1) * (32 / b);
}

int16_t CodeBookEntry(uint16_t codeWidth, uint8_t row, uint8_t code) {
    switch (EffectiveCodeWidth(codeWidth)) {
        case 1: return kBook1.rows[row][code & 1];
        case 2: return kBook2.rows[row][code & 3];
        case 4: return kBook4.rows[row][code & 15];
        default: return kBook3.rows[row][code & 7];
    }
}

void DecodeSamples(SampleDecoderState& state, uint16_t count) {
    if (count == 0) return;
    switch (EffectiveCodeWidth(state.codeWidth)) {
        case 1: Decode(state, count, kBook1); break;
        case 2: Decode(state, count, kBook2); break;
        case 4: Decode(state, count, kBook4); break;
        default: Decode(state, count, kBook3); break;
    }
}

}  // namespace velmora
