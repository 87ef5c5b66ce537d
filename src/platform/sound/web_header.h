// The 84-byte header of a ".web" sample file.
//
// Fields the program reads: u32 at 4 the number of 16-bit output samples
// (both channels counted), u32 at 8 the sample rate, u16 at 62 the code
// width, i16 at 64 output samples per block, i32 at 68 bytes per block. The
// compressed data follows the header as little-endian 32-bit words. A ".web"
// file always plays as 16-bit stereo PCM at its rate.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "host/sound/sound_device.h"

namespace velmora {

constexpr size_t kWebHeaderSize = 84;

struct WebHeader {
    std::array<uint8_t, kWebHeaderSize> raw{};
    uint32_t sampleCount = 0;
    uint32_t sampleRate = 0;
    uint16_t codeWidth = 0;
    int16_t samplesPerBlock = 0;
    int32_t bytesPerBlock = 0;

    // Decoded length in bytes.
    uint32_t DataLength() const { return sampleCount * 2; }
    int16_t WordsPerBlock() const { return int16_t(bytesPerBlock / 4); }
    uint32_t BlockCount() const;
    // Bytes of compressed data the whole sound takes (whole blocks).
    uint64_t CompressedBytes() const { return uint64_t(BlockCount()) * uint32_t(bytesPerBlock); }
    // Output samples the decoder writes for all blocks: whole blocks of the
    // larger of the header's count and what one block really decodes to.
    uint64_t DecodedSamples() const;
    host::WaveFormat Format() const;
};

// Reads the fields and checks them: a rate the mixer can play, bytes per
// block a positive multiple of 4 (a block of at most 32767 words), samples
// per block positive, and a decoded length that fits in 31 bits. On failure `error` says what is wrong.
bool ParseWebHeader(std::span<const uint8_t> bytes, WebHeader& out, std::string& error);

}  // namespace velmora
