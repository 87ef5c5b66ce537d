// RIFF chunk navigation over a GameFile.
//
// Wave files are read through the file layer, so they are served from the
// archives as well as from loose files. This reader does what the sound code
// needs of RIFF: find the "RIFF" chunk of a form type, find a sub-chunk by
// id inside it, and leave the file positioned at a chunk's data.
#pragma once

#include <cstdint>
#include <vector>

#include "host/sound/sound_device.h"

namespace velmora {

class GameFile;

constexpr uint32_t MakeFourCC(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
           (uint32_t(uint8_t(d)) << 24);
}

struct RiffChunk {
    uint32_t id = 0;
    uint32_t size = 0;        // data bytes, cut to what the parent and file hold
    long dataOffset = 0;      // file position of the first data byte
    uint32_t formType = 0;    // "RIFF" chunks only
};

// Finds the "RIFF" chunk of the form type at the file's start and leaves the
// file at its first sub-chunk.
bool DescendRiff(GameFile& file, uint32_t formType, RiffChunk& out);
// Finds the sub-chunk `id` of `parent` (searched from the parent's first
// sub-chunk) and leaves the file at its data.
bool FindRiffChunk(GameFile& file, const RiffChunk& parent, uint32_t id, RiffChunk& out);

// A wave format as stored in a "fmt " chunk, with its extra bytes.
struct SoundFormat {
    host::WaveFormat wave;
    std::vector<uint8_t> extra;  // wave.extraSize bytes
};

}  // namespace velmora
