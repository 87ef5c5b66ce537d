// Streaming sounds: music and other long sounds played from one buffer of at
// most 176,448 bytes (about two seconds of 22050 Hz 16-bit stereo) that the
// streaming thread keeps refilling from the file as it plays.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound/sample_decoder.h"
#include "platform/sound/sound_sample.h"

namespace velmora {

class GameFile;
struct SoundHandle;

constexpr uint32_t kStreamBufferBytes = 176448;
// A ".web" stream is decoded in whole words: 6 stereo-interleaved samples,
// 12 bytes of output, per 32-bit word of 4-bit codes.
constexpr uint32_t kWebStreamBytesPerWord = 12;

enum StreamState : uint8_t {
    kStreamFinished = 1,
    kStreamPlaying = 2,
    kStreamStopped = 3,
    kStreamFading = 5,
};

struct SoundStream {
    GameFile* file = nullptr;
    bool web = false;
    long dataStart = 0;         // file position of the first data byte
    uint32_t dataLength = 0;    // bytes of PCM the sound delivers
    uint32_t dataPosition = 0;  // bytes delivered so far in this pass
    uint8_t state = kStreamStopped;
    uint32_t threshold = 0;     // refill threshold: buffer length / 8
    uint32_t bufferLength = 0;
    int32_t endPosition = -1;   // where the data ended in the buffer
    uint8_t endReached = 0;
    uint8_t silence = 0;          // the byte of silence: 0x80 for 8-bit PCM, else 0
    SoundHandle* next = nullptr;  // the stream to start during this one's fade
    SampleDecoderState decoder;   // ".web": value and slope carried across fills
    std::unique_ptr<SoundSample> sample;  // the stream's own sample (its buffer)
    // ".web" scratch of one fill, sized once at creation so that fills
    // never allocate.
    std::vector<uint8_t> rawWords;
    std::vector<uint32_t> words;
    std::vector<int16_t> pcm;

    bool IsShort() const { return dataLength <= kStreamBufferBytes; }
};

}  // namespace velmora
