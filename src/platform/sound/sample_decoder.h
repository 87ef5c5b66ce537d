// The decoder of ".web" sample data: a second-order delta code with one
// scaled code book row per block.
//
// Each code picks a change of the slope from the block's row; the slope is
// added to the value and the value is the output sample. Both sums wrap at
// 16 bits. Stereo data alternates left and right samples through the same
// value and slope.
#pragma once

#include <cstdint>

namespace velmora {

struct SampleDecoderState {
    const uint32_t* input = nullptr;  // next compressed word (host order)
    int16_t* output = nullptr;        // next output sample
    int16_t value = 0;
    int16_t slope = 0;
    int16_t wordsPerBlock = 1;  // W, at least 1
    uint16_t codeWidth = 4;     // 1..4 bits; anything else decodes as 3
};

// Decodes `count` words (W = 1) or blocks (W > 1). The caller sizes the
// output: SamplesPerBlock() samples per block. Pointers, value and slope are
// left where decoding stopped.
void DecodeSamples(SampleDecoderState& state, uint16_t count);

// The code width actually used for a header's width field.
uint16_t EffectiveCodeWidth(uint16_t codeWidth);
// Samples a block of `wordsPerBlock` words yields at a code width.
uint32_t SamplesPerBlock(uint16_t codeWidth, int32_t wordsPerBlock);
// The code book entry of a width, row (scale index) and code.
int16_t CodeBookEntry(uint16_t codeWidth, uint8_t row, uint8_t code);

}  // namespace velmora
