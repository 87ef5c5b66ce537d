// Samples of a sound bank and the sample files behind them.
//
// A sample is a RIFF wave file (".wav", any name that is not ".web"), or a
// ".web" file of the program's own compressed format. Both are read through
// the file layer, so they are served from archives as well as loose files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/sound/sound_device.h"
#include "platform/sound/riff_reader.h"
#include "platform/sound/web_header.h"

namespace velmora {

class GameFile;
class SoundEnvironment;

struct SampleInfo {
    std::string path;  // the path the file was found at
    uint8_t flags = 0;
    int8_t loadOrder = 0;
    float lengthFactor = 0;
};

struct SoundSample {
    SoundSample() = default;
    SoundSample(const SoundSample&) = delete;
    SoundSample& operator=(const SoundSample&) = delete;
    ~SoundSample();

    // The master buffer that voices duplicate; null until loaded. A ".web"
    // bank sample is decoded into it once, so voices only ever duplicate.
    host::SoundBuffer* buffer = nullptr;
    uint32_t dataLength = 0;  // bytes of PCM (decoded length for ".web")
    uint32_t lastStart = 0;   // game clock of the last start, 0 = never
    SampleInfo info;
    bool compressed = false;
    WebHeader webHeader;  // ".web" only
    // The last LoadSampleData failed: plays are refused without reading the
    // file again (a damaged file stays damaged).
    bool loadFailed = false;
};

// Whether a path names a ".web" file (it contains ".web").
bool IsWebPath(const std::string& path);

// The folders and extensions a bank's sample names are searched with.
extern const char* const kSampleFolders[];
extern const char* const kSampleExtensions[];

// The wave format of a sample file. Wave file errors go to env.Fatal with
// the file's messages; false then.
bool ReadSoundFormat(SoundEnvironment& env, const std::string& path, SoundFormat& out);

// A sample file opened at the start of its data.
struct OpenedSoundFile {
    GameFile* file = nullptr;
    uint32_t dataLength = 0;  // PCM bytes (decoded bytes for ".web")
    long dataStart = 0;
    bool web = false;
    WebHeader webHeader;
};
bool OpenSoundFile(SoundEnvironment& env, const std::string& path, OpenedSoundFile& out);

// The length of a wave file's data chunk (0 when it has none).
uint32_t GetWaveDataSize(SoundEnvironment& env, const std::string& path);

// Makes the sample's master buffer and fills it. False (no buffer, and
// sample.loadFailed set) when the file cannot be read, its data is longer
// than a device buffer (checked before anything is read or decoded), memory
// runs out, or the device refuses the buffer.
bool LoadSampleData(SoundEnvironment& env, host::SoundDevice& device, SoundSample& sample);

// Decodes a ".web" sound (compressed bytes as stored): the blocks of the
// header's count that the bytes hold whole, each into its share of
// DecodedSamples(). A sound cut short decodes what is there; the caller's
// buffer keeps silence after it. False (out empty) when memory runs out.
bool DecodeWebSound(const WebHeader& header, const std::vector<uint8_t>& compressed,
                    std::vector<int16_t>& out);

}  // namespace velmora
