/*
 * Reads the fixed header of a ".web" file and derives sizes from it. ParseWebHeader has to succeed
 * first: its checks give the size methods a positive block size and a sample count that fit their
 * types. BlockCount feeds DecodedSamples, which covers what the decoder writes, whereas DataLength
 * gives what the header announces.
 */
#include "platform/sound/web_header.h"

#include <cstring>

#include "platform/base/byte_io.h"
#include "platform/sound/sample_decoder.h"

namespace velmora {

uint32_t WebHeader::BlockCount() const {
    if (samplesPerBlock <= 0) return 0;
    // Rounds up: 100 samples in blocks of 24 are 5 blocks. The 64-bit sum cannot overflow.
    return uint32_t((uint64_t(sampleCount) + uint32_t(samplesPerBlock) - 1) / uint32_t(samplesPerBlock));
}

uint64_t WebHeader::DecodedSamples() const {
    // A header may under-state what a block decodes to; the output must hold
    // what the decoder really writes.
    uint32_t perBlock = SamplesPerBlock(codeWidth, WordsPerBlock());
    if (uint32_t(samplesPerBlock) > perBlock) perBlock = uint32_t(samplesPerBlock);
    return uint64_t(BlockCount()) * perBlock;
}

host::WaveFormat WebHeader::Format() const {
    return host::WaveFormat{host::kWaveFormatPcm, 2, sampleRate, 4 * sampleRate, 4, 16, 0};
}

bool ParseWebHeader(std::span<const uint8_t> bytes, WebHeader& out, std::string& error) {
    if (bytes.size() < kWebHeaderSize) {
        error = "header shorter than 84 bytes";
        return false;
    }
    // out is filled before the checks, so after a false return it may hold rejected values.
    std::memcpy(out.raw.data(), bytes.data(), kWebHeaderSize);
    const uint8_t* p = bytes.data();
    out.sampleCount = LoadU32LE(p + 4);
    out.sampleRate = LoadU32LE(p + 8);
    out.codeWidth = LoadU16LE(p + 62);
    out.samplesPerBlock = LoadI16LE(p + 64);
    out.bytesPerBlock = LoadI32LE(p + 68);
    if (out.sampleRate < host::kDsbFrequencyMin || out.sampleRate > host::kDsbFrequencyMax) {
        error = "sample rate out of range";
        return false;
    }
    // The decoder walks W words per block with a 16-bit W.
    if (out.bytesPerBlock <= 0 || out.bytesPerBlock % 4 != 0 || out.bytesPerBlock / 4 > 0x7fff) {
        error = "bad bytes per block";
        return false;
    }
    if (out.samplesPerBlock <= 0) {
        error = "bad samples per block";
        return false;
    }
    // DataLength doubles this in 32 bits; 0x7fffffff gives 0xfffffffe, which still fits.
    if (out.sampleCount > 0x7fffffffu) {
        error = "sample count too large";
        return false;
    }
    return true;
}

}  // namespace velmora
