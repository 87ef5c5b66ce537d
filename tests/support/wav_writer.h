// RIFF wave fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::test {

struct WavSpec {
    uint16_t formatTag = 1;
    uint16_t channels = 2;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    // Size of the "fmt " chunk: 16 (plain PCM) or 18 (with a cbSize word).
    uint32_t fmtChunkSize = 16;
    uint16_t extraSize = 0;            // the cbSize word when fmtChunkSize >= 18
    std::vector<uint8_t> extraBytes;   // written after cbSize
    bool listChunkBeforeData = false;  // an unrelated chunk the reader must skip
    // The data chunk's size field; -1 writes the real size.
    int64_t dataSizeField = -1;
};

// A whole wave file image around the PCM bytes.
std::vector<uint8_t> MakeWav(const WavSpec& spec, const std::vector<uint8_t>& pcm);
// 16-bit samples as little-endian PCM bytes.
std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples);
// PCM bytes whose every 16-bit sample is its own byte offset / 2 (mod 2^16):
// a fill can be checked against where its bytes came from.
std::vector<uint8_t> RampPcm16(uint32_t bytes);

bool WriteSoundFixture(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace velmora::test
