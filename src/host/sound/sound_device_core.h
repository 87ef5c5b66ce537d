// Mixer-side state shared by the device and its buffers (host-internal).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "host/sound/sound_device.h"

namespace velmora::host {

class AudioOutput;

struct SoundBuffer::State {
    bool primary = false;
    uint32_t flags = 0;
    WaveFormat format;
    uint32_t bufferBytes = 0;
    uint32_t frames = 0;  // whole frames in the buffer
    // Sample data, shared between a buffer and its duplicates.
    std::shared_ptr<std::vector<uint8_t>> data;
    uint32_t refs = 1;
    bool playing = false;
    bool looping = false;
    bool lost = false;
    int32_t volume = 0;
    int32_t pan = 0;
    uint32_t frequency = 22050;
    // Play position in frames, 32.32 fixed point.
    uint64_t position = 0;
};

class SoundDeviceCore {
public:
    explicit SoundDeviceCore(SoundDriveMode mode);
    ~SoundDeviceCore();
    SoundDeviceCore(const SoundDeviceCore&) = delete;
    SoundDeviceCore& operator=(const SoundDeviceCore&) = delete;

    // Opens the audio output for kAuto; falls back to kClocked.
    void Start(const std::shared_ptr<SoundDeviceCore>& self);

    SoundDriveMode mode() const { return mode_; }

    // Every public call holds this lock and first catches the clock up.
    std::unique_lock<std::mutex> Enter();

    int32_t CreateBuffer(const std::shared_ptr<SoundDeviceCore>& self, const SoundBufferDesc& desc,
                         SoundBuffer** out);
    int32_t Duplicate(const std::shared_ptr<SoundDeviceCore>& self, SoundBuffer::State* original,
                      SoundBuffer** out);
    void Unregister(SoundBuffer::State* state);

    // With the lock held.
    void MixLocked(int16_t* out, uint32_t frames);
    void AdvanceLocked(uint32_t frames);
    void LoseLocked();

    // Called by the audio output's thread.
    void MixFromCallback(int16_t* out, uint32_t frames);

private:
    void CatchUpLocked();

    SoundDriveMode mode_;
    std::mutex mutex_;
    std::vector<SoundBuffer::State*> buffers_;
    std::vector<int32_t> accum_;
    std::unique_ptr<AudioOutput> output_;
    uint32_t lastClockMs_ = 0;
    uint32_t clockRemainder_ = 0;  // frame-milliseconds not yet advanced
};

// Mixer steps on one buffer (sound_mixer.cpp).
void MixBuffer(SoundBuffer::State& s, int32_t* accum, uint32_t frames);
void AdvanceBuffer(SoundBuffer::State& s, uint32_t frames);
// 16.16 linear gain of a volume in hundredths of a decibel; 0 at -10000.
int32_t GainFromVolume(int32_t volume);

// The SDL audio device (sdl_audio_output.cpp); the header stays SDL-free.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Opens the default output device at 22050 Hz 16-bit stereo, or null.
    static std::unique_ptr<AudioOutput> Open(SoundDeviceCore* core);
};

// What opens the audio output of kAuto devices: AudioOutput::Open unless a
// test installed its own (null restores the SDL one). Returns the previous
// opener. Global because the choice concerns the whole process's device.
using AudioOutputOpener = std::unique_ptr<AudioOutput> (*)(SoundDeviceCore* core);
AudioOutputOpener SetAudioOutputOpener(AudioOutputOpener opener);

}  // namespace velmora::host
