/*
 * Checks the decoder that turns packed 32-bit words into 16-bit samples, and the header parser
 * that sizes its output. A decode runs on a state object: the caller points input and output at
 * its buffers, and DecodeSamples moves both on while it updates value and slope, so a later call
 * continues where the last one stopped. Each code picks a code book entry that is added to the
 * slope, and the slope is then added to the value. The header tests cover which fields are refused
 * and how block, sample and byte counts follow from the accepted ones.
 */
#include "platform/sound/sample_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/sound/web_header.h"
#include "support/web_writer.h"

namespace velmora {
namespace {

using test::PackFirstWord;
using test::PackWord;

// One decode: the state before, the words, and the state expected after. count is in blocks of
// wordsPerBlock words. An empty expected list limits the check to the pointer movement and the
// guard sample after the output.
struct DecodeCase {
    const char* name;
    uint16_t width;
    int16_t wordsPerBlock;
    std::vector<uint32_t> words;
    uint16_t count;
    int16_t value, slope;  // before
    std::vector<int16_t> expected;
    int16_t valueAfter, slopeAfter;
    size_t wordsConsumed;
};

TEST(SampleDecoderTest, EdgeCases) {
    const std::vector<DecodeCase> cases = {
        // Row 0 of the 4-bit book, code 7 is entry 0: the slope stays, the
        // value climbs by it.
        {"constant slope", 4, 1, {PackFirstWord(0, {7, 7, 7, 7, 7, 7}, 4)}, 1, 100, 5,
         {105, 110, 115, 120, 125, 130}, 130, 5, 1},
        // Row 0 code 15 is +94 each step, on top of the slope.
        {"slope grows and falls", 4, 1, {PackFirstWord(0, {15, 15, 0, 7, 7, 7}, 4)}, 1, 0, 0,
         {94, 282, 376, 470, 564, 658}, 658, 94, 1},
        // No saturation: the value wraps to negative numbers.
        {"wraps past 32767", 4, 1, {PackFirstWord(0, {7, 7, 7, 7, 7, 7}, 4)}, 1, 32760, 5,
         {32765, -32766, -32761, -32756, -32751, -32746}, -32746, 5, 1},
        // Row 255 of the 1-bit book: +/- 8250.
        {"1-bit, 24 codes", 1, 1, {PackFirstWord(255, std::vector<uint8_t>(24, 1), 1)}, 1, 0, 0,
         {}, 0, 0, 1},
        // Width 0 decodes as 3 bits: 8 codes in the first word.
        {"width 0 as 3", 0, 1, {PackFirstWord(0, {4, 3, 4, 3, 4, 3, 4, 3}, 3)}, 1, 0, 0,
         {4, 4, 8, 8, 12, 12, 16, 16}, 16, 0, 1},
        // W = 3, b = 3: 8 + 10 + 10 = 28 samples per block; count 2 = 6 words.
        {"three-word blocks", 3, 3,
         {PackFirstWord(0, {4}, 3), 0x24924924u, 0x24924924u, PackFirstWord(0, {}, 3), 0, 0}, 2, 0, 0,
         {}, 0, 0, 6},
        {"count 0", 4, 1, {0xffffffffu}, 0, 7, 3, {}, 7, 3, 0},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The largest case writes 2 x 28 = 56 samples, so there is always a filler sample left
        // after the output to show an overrun.
        std::vector<int16_t> out(200, 0x5555);
        SampleDecoderState s;
        s.input = c.words.data();
        s.output = out.data();
        s.value = c.value;
        s.slope = c.slope;
        s.wordsPerBlock = c.wordsPerBlock;
        s.codeWidth = c.width;
        DecodeSamples(s, c.count);
        // DecodeSamples leaves output just past the last sample, so the distance from the start is
        // the number written.
        size_t produced = size_t(s.output - out.data());
        EXPECT_EQ(size_t(s.input - c.words.data()), c.wordsConsumed);
        EXPECT_EQ(produced, size_t(c.count) * SamplesPerBlock(c.width, c.wordsPerBlock));
        if (!c.expected.empty()) {
            ASSERT_GE(produced, c.expected.size());
            for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(out[i], c.expected[i]) << i;
            EXPECT_EQ(s.value, c.valueAfter);
            EXPECT_EQ(s.slope, c.slopeAfter);
        }
        EXPECT_EQ(out[produced], 0x5555) << "no sample written past the blocks";
    }
}

TEST(SampleDecoderTest, CodeBookRows) {
    const int16_t row0[16] = {-94, -69, -48, -32, -20, -11, -6, 0, 2, 6, 11, 20, 32, 48, 69, 94};
    const int16_t row255[16] = {-24250, -17678, -12416, -8317, -5238, -3031, -1552, 194,
                                654,    1552,   3031,   5238,  8317,  12416, 17678, 24250};
    // Both rows fit base * (row + 1) / 1024, cut toward zero. For code 15 a base of 97000 gives 94
    // in row 0 and 97000 * 256 / 1024 = 24250 in row 255.
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(CodeBookEntry(4, 0, uint8_t(c)), row0[c]) << c;
        EXPECT_EQ(CodeBookEntry(4, 255, uint8_t(c)), row255[c]) << c;
    }
    EXPECT_EQ(CodeBookEntry(1, 0, 0), -32);   // -33000 / 1024 truncated
    EXPECT_EQ(CodeBookEntry(2, 9, 1), -99);   // -10152 * 10 / 1024
    EXPECT_EQ(CodeBookEntry(3, 255, 7), 16250);
    EXPECT_EQ(CodeBookEntry(7, 255, 7), 16250) << "a width out of range uses the 3-bit book";
}

// Decodes the same two words in one call and in two. The second single call must start from the
// value and slope the first one left, or the last six samples would differ.
TEST(SampleDecoderTest, ValueAndSlopeCarryAcrossCalls) {
    std::vector<uint32_t> words = {PackFirstWord(10, {9, 9, 9, 9, 9, 9}, 4),
                                   PackFirstWord(200, {3, 12, 7, 7, 0, 15}, 4)};
    std::vector<int16_t> once(12), split(12);
    SampleDecoderState a;
    a.input = words.data();
    a.output = once.data();
    DecodeSamples(a, 2);
    SampleDecoderState b;
    b.input = words.data();
    b.output = split.data();
    DecodeSamples(b, 1);
    DecodeSamples(b, 1);
    EXPECT_EQ(once, split);
    EXPECT_EQ(a.value, b.value);
    EXPECT_EQ(a.slope, b.slope);
}

TEST(SampleDecoderTest, EncoderRoundTripsASine) {
    std::vector<int16_t> input;
    for (int i = 0; i < 600; ++i) input.push_back(int16_t(8000.0 * std::sin(i * 0.05)));
    test::WebSpec spec;
    std::vector<uint32_t> words = test::EncodeWeb(input, spec);
    // 600 samples at six per one-word block make 100 words, so the word count can also serve as
    // the block count below.
    ASSERT_EQ(words.size(), 100u);
    std::vector<int16_t> out(600);
    SampleDecoderState s;
    s.input = words.data();
    s.output = out.data();
    DecodeSamples(s, uint16_t(words.size()));
    double worst = 0;
    for (size_t i = 0; i < out.size(); ++i) worst = std::max(worst, std::abs(double(out[i]) - input[i]));
    // The coding is lossy: the bound is 5 percent of the sine's amplitude of 8000.
    EXPECT_LT(worst, 400.0);
}

// In these specs the first field is the sample count, the second the rate, the fourth the samples
// per block and the fifth the bytes per block. Each refused case changes one of them from the
// plain one.
TEST(WebHeaderTest, ChecksFieldsAndSizesTheOutputFromWholeBlocks) {
    struct Case {
        const char* name;
        test::WebSpec spec;
        bool ok;
    } cases[] = {
        {"plain", {100, 22050, 4, 6, 4}, true},
        {"zero samples per block", {100, 22050, 4, 0, 4}, false},
        {"negative samples per block", {100, 22050, 4, -6, 4}, false},
        {"zero bytes per block", {100, 22050, 4, 6, 0}, false},
        {"bytes per block not whole words", {100, 22050, 4, 6, 6}, false},
        {"negative bytes per block", {100, 22050, 4, 6, -4}, false},
        {"rate zero", {100, 0, 4, 6, 4}, false},
        {"count too large", {0x90000000u, 22050, 4, 6, 4}, false},
    };
    for (const Case& c : cases) {
        WebHeader h;
        std::string why;
        EXPECT_EQ(ParseWebHeader(test::MakeWebHeader(c.spec), h, why), c.ok) << c.name << ": " << why;
    }
    // A header that under-states its block (2 samples per one-word 4-bit
    // block that decodes 6) still gets room for all 6 of every block.
    WebHeader h;
    std::string why;
    ASSERT_TRUE(ParseWebHeader(test::MakeWebHeader({10, 22050, 4, 2, 4}), h, why));
    // 10 samples at the stated 2 per block are 5 blocks; 5 x 6 decoded samples are 30, and 5 x 4
    // bytes are 20.
    EXPECT_EQ(h.BlockCount(), 5u);
    EXPECT_EQ(h.DecodedSamples(), 30u);
    EXPECT_EQ(h.DataLength(), 20u);
    // One byte less than the 84-byte header.
    std::vector<uint8_t> shortHeader(83, 0);
    EXPECT_FALSE(ParseWebHeader(shortHeader, h, why));
}

TEST(WebHeaderTest, RateGivesStereoSixteenBitFormat) {
    WebHeader h;
    std::string why;
    ASSERT_TRUE(ParseWebHeader(test::MakeWebHeader({10, 11025, 4, 6, 4}), h, why));
    host::WaveFormat f = h.Format();
    EXPECT_EQ(f.samplesPerSec, 11025u);
    // 11025 frames a second, each of two channels x 2 bytes.
    EXPECT_EQ(f.avgBytesPerSec, 44100u);
    EXPECT_EQ(f.channels, 2);
    EXPECT_EQ(f.bitsPerSample, 16);
    EXPECT_EQ(f.blockAlign, 4);
}

}  // namespace
}  // namespace velmora
