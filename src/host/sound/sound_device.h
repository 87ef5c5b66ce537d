// The host sound device: a software mixer with the buffer model the game's
// sound code was written against.
//
// One SoundDevice owns a primary output format (22050 Hz, 16-bit stereo once
// the primary buffer's format is set) and any number of secondary buffers of
// PCM data. A secondary buffer has its own frequency, volume (hundredths of a
// decibel, 0 full, -10000 silent) and pan (-10000 left only .. 10000 right
// only), plays once or looping, and reports its play and write cursors in
// bytes. Duplicated buffers share one block of sample data but keep their own
// cursor, volume, pan, frequency and status.
//
// Three ways to drive the mixer:
//  - kAudio: an SDL audio device pulls Mix() from its callback thread;
//  - kClocked: no audio output (a headless run, SDL_AUDIODRIVER=dummy, or no
//    device could be opened; see sound_output_choice.h); the mixer is advanced by the program clock (NowMs()) whenever a
//    buffer is queried or changed, so cursors move as if sound were played;
//  - kManual: nothing advances until the owner calls Mix() or Advance();
//    tests use it to step playback frame by frame.
//
// Every call returns a result code with the same numbers as the platform
// sound interface the game was written for (0 success, negative failures).
// All calls are thread-safe. Pointers handed out by Lock() stay valid until
// the buffer is released; writing through them while the buffer plays is
// the caller's business, as it always was.
#pragma once

#include <cstdint>
#include <memory>

namespace velmora::host {

// Result codes.
inline constexpr int32_t kDsOk = 0;
inline constexpr int32_t kDsErrAllocated = int32_t(0x8878000Au);
inline constexpr int32_t kDsErrControlUnavail = int32_t(0x8878001Eu);
inline constexpr int32_t kDsErrInvalidParam = int32_t(0x80070057u);  // also E_INVALIDARG
inline constexpr int32_t kDsErrInvalidCall = int32_t(0x88780032u);
inline constexpr int32_t kDsErrGeneric = int32_t(0x80004005u);
inline constexpr int32_t kDsErrPrioLevelNeeded = int32_t(0x88780046u);
inline constexpr int32_t kDsErrOutOfMemory = int32_t(0x8007000Eu);  // also E_OUTOFMEMORY
inline constexpr int32_t kDsErrBadFormat = int32_t(0x88780064u);
inline constexpr int32_t kDsErrUnsupported = int32_t(0x80004001u);
inline constexpr int32_t kDsErrNoDriver = int32_t(0x88780078u);
inline constexpr int32_t kDsErrAlreadyInitialized = int32_t(0x88780082u);
inline constexpr int32_t kDsErrNoAggregation = int32_t(0x80040110u);
inline constexpr int32_t kDsErrBufferLost = int32_t(0x88780096u);
inline constexpr int32_t kDsErrOtherAppHasPrio = int32_t(0x887800A0u);
inline constexpr int32_t kDsErrUninitialized = int32_t(0x887800AAu);
inline constexpr int32_t kDsErrNoInterface = int32_t(0x80004002u);

// Buffer capability flags.
inline constexpr uint32_t kDsbCapsPrimaryBuffer = 0x00000001;
inline constexpr uint32_t kDsbCapsStatic = 0x00000002;
inline constexpr uint32_t kDsbCapsLocHardware = 0x00000004;
inline constexpr uint32_t kDsbCapsLocSoftware = 0x00000008;
inline constexpr uint32_t kDsbCapsCtrlFrequency = 0x00000020;
inline constexpr uint32_t kDsbCapsCtrlPan = 0x00000040;
inline constexpr uint32_t kDsbCapsCtrlVolume = 0x00000080;
inline constexpr uint32_t kDsbCapsGetCurrentPosition2 = 0x00010000;

// Status bits from GetStatus().
inline constexpr uint32_t kDsbStatusPlaying = 0x1;
inline constexpr uint32_t kDsbStatusBufferLost = 0x2;
inline constexpr uint32_t kDsbStatusLooping = 0x4;

// Play() and Lock() flags.
inline constexpr uint32_t kDsbPlayLooping = 0x1;
inline constexpr uint32_t kDsbLockFromWriteCursor = 0x1;
inline constexpr uint32_t kDsbLockEntireBuffer = 0x2;

// Cooperative levels.
inline constexpr uint32_t kDssclNormal = 1;
inline constexpr uint32_t kDssclPriority = 2;
inline constexpr uint32_t kDssclExclusive = 3;
inline constexpr uint32_t kDssclWritePrimary = 4;

inline constexpr int32_t kDsbVolumeMax = 0;
inline constexpr int32_t kDsbVolumeMin = -10000;
inline constexpr int32_t kDsbPanLeft = -10000;
inline constexpr int32_t kDsbPanRight = 10000;
inline constexpr uint32_t kDsbFrequencyOriginal = 0;
inline constexpr uint32_t kDsbFrequencyMin = 100;
inline constexpr uint32_t kDsbFrequencyMax = 100000;

inline constexpr uint16_t kWaveFormatPcm = 1;

// The largest secondary buffer the device makes (bytes).
inline constexpr uint32_t kMaxSoundBufferBytes = 0x0FFFFFFF;

// The output format of the mixer.
inline constexpr uint32_t kMixRate = 22050;
inline constexpr uint32_t kMixChannels = 2;

// A wave format (WAVEFORMATEX's fields). Only PCM with 8 or 16 bits and one
// or two channels can be played.
struct WaveFormat {
    uint16_t formatTag = kWaveFormatPcm;
    uint16_t channels = 2;
    uint32_t samplesPerSec = 22050;
    uint32_t avgBytesPerSec = 88200;
    uint16_t blockAlign = 4;
    uint16_t bitsPerSample = 16;
    uint16_t extraSize = 0;
};

struct SoundBufferDesc {
    uint32_t size = 20;
    uint32_t flags = 0;
    uint32_t bufferBytes = 0;
    const WaveFormat* format = nullptr;  // null for the primary buffer
};

struct SoundBufferCaps {
    uint32_t size = 20;
    uint32_t flags = 0;
    uint32_t bufferBytes = 0;
    uint32_t unlockTransferRate = 0;
    uint32_t playCpuOverhead = 0;
};

enum class SoundDriveMode {
    kAuto,     // an SDL audio device when one opens, else kClocked
    kClocked,  // no output; positions follow NowMs()
    kManual,   // no output; positions follow Mix()/Advance() only
};

class SoundDeviceCore;

// A sound buffer (primary or secondary). Reference counted: the creator holds
// one reference and gives it back with Release().
class SoundBuffer {
public:
    uint32_t AddRef();
    uint32_t Release();

    int32_t GetCaps(SoundBufferCaps* caps);
    int32_t GetFormat(WaveFormat* format);
    // Primary buffer only: the output format the game asks for. The mixer
    // always produces 22050 Hz 16-bit stereo; other formats are accepted
    // and recorded as the platform did.
    int32_t SetFormat(const WaveFormat* format);

    // Lock `bytes` bytes from `offset` (or from the write cursor, or the
    // whole buffer); a region that runs past the end continues at offset 0 in
    // the second part. part2 may be null when the caller cannot take a
    // second region; then a wrapping request fails with kDsErrInvalidParam.
    int32_t Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
                 uint32_t* bytes2, uint32_t flags);
    int32_t Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2);

    int32_t Play(uint32_t reserved, uint32_t priority, uint32_t flags);
    int32_t Stop();
    int32_t SetCurrentPosition(uint32_t playPosition);
    // Play cursor: the byte being played. Write cursor: the first byte that
    // is safe to write (the play cursor plus the mixer's lead, wrapped).
    int32_t GetCurrentPosition(uint32_t* playCursor, uint32_t* writeCursor);
    int32_t GetStatus(uint32_t* status);

    int32_t SetVolume(int32_t volume);
    int32_t GetVolume(int32_t* volume);
    int32_t SetPan(int32_t pan);
    int32_t GetPan(int32_t* pan);
    int32_t SetFrequency(uint32_t frequency);
    int32_t GetFrequency(uint32_t* frequency);

    // A lost buffer (see SoundDevice::LoseBuffers) is usable again after
    // Restore(); its data must then be written again.
    int32_t Restore();

    struct State;  // mixer-side state, defined by the implementation

private:
    friend class SoundDeviceCore;
    friend class SoundDevice;
    SoundBuffer(std::shared_ptr<SoundDeviceCore> core, State* state);
    ~SoundBuffer();

    std::shared_ptr<SoundDeviceCore> core_;
    State* state_;
};

// The device (the platform's sound object). Reference counted like buffers;
// buffers keep the mixer alive, so releasing the device first is harmless.
class SoundDevice {
public:
    // Creates the device (DirectSoundCreate). kAuto opens an SDL audio
    // device unless the run is headless or SDL_AUDIODRIVER is "dummy"
    // (WantsAudioOutput), and falls back to kClocked when none opens.
    static int32_t Create(SoundDevice** out, SoundDriveMode mode = SoundDriveMode::kAuto);

    uint32_t AddRef();
    uint32_t Release();

    int32_t SetCooperativeLevel(void* window, uint32_t level);
    int32_t CreateSoundBuffer(const SoundBufferDesc& desc, SoundBuffer** out);
    int32_t DuplicateSoundBuffer(SoundBuffer* original, SoundBuffer** out);

    // The mode in force (never kAuto): kClocked when no audio device opened.
    SoundDriveMode DriveMode() const;

    // The pure mixer: renders `frames` stereo frames of 22050 Hz into out
    // (interleaved left, right) and advances every playing buffer. Saturates
    // at the 16-bit range. With an audio device the callback calls it; the
    // owner calls it directly in kManual mode.
    void Mix(int16_t* out, uint32_t frames);
    // Advances playback by `frames` output frames without rendering.
    void Advance(uint32_t frames);

    // Marks every secondary buffer lost, as when another program takes the
    // sound hardware: they stop, and Lock/Play answer kDsErrBufferLost until
    // Restore().
    void LoseBuffers();

    // Bytes of lead between a buffer's play and write cursors: the mixer's
    // block of 10 ms at the buffer's own rate, in whole frames.
    static uint32_t WriteLeadBytes(uint32_t frequency, uint32_t blockAlign);

private:
    explicit SoundDevice(std::shared_ptr<SoundDeviceCore> core);
    ~SoundDevice();

    std::shared_ptr<SoundDeviceCore> core_;
    uint32_t refs_ = 1;
};

}  // namespace velmora::host
