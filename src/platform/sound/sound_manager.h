// The sound manager: the one owner of all sound output.
//
// It opens the sound device, keeps the current sound bank, plays sounds by
// key through a pool of 16 voices ordered by priority, queues one-at-a-time
// sounds in two classes, merges the positional sounds of a frame into one
// voice per key, runs fades, and owns the streams and the streaming thread
// that services voices and refills streams.
//
// Volumes are attenuations in hundredths of a decibel (0 full, -10000
// silent); pans run from -10000 (left only) to 10000 (right only). Small
// operations answer 1 for done and 255 for a stale handle or a refused
// request.
//
// Thread safety: every public operation takes the manager's re-entrant lock,
// so a handle is checked and acted on while the streaming thread cannot free
// or reuse its voice.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/sound/sound_device.h"
#include "platform/sound/sound_descriptor.h"
#include "platform/sound/sound_environment.h"
#include "platform/sound/sound_sample.h"

namespace velmora {

struct SoundStream;

constexpr int kSoundVoiceCount = 16;
constexpr int kQueuedSoundsPerClass = 16;
constexpr int kMaxPositionalSums = 8;
constexpr uint8_t kSoundDone = 1;
constexpr uint8_t kSoundRefused = 255;

// Volume of a settings level 0..10 in hundredths of a decibel (levels
// outside are clamped; 0 is also "off" where a caller says so).
int32_t SoundLevelVolume(int level);

// Descriptor play modes.
enum SoundPlayMode : int {
    kModeNewVoice = 0,      // a new voice for every request
    kModeSustain = 1,       // single instance; each request keeps it looping one more pass
    kModeRestart = 2,       // single instance; a request may restart it
    kModeQueuedClass0 = 3,  // one at a time through queue class 0
    kModeQueuedClass1 = 4,  // one at a time through queue class 1
};

// One voice.
struct SoundNode {
    SoundSample* sample = nullptr;
    const SoundDescriptor* descriptor = nullptr;
    int8_t fadeDirection = 0;  // 0 none, 1 fade to target, -1 fade out and stop
    int32_t fadeStep = 0;
    int32_t fadeTarget = 0;
    int32_t loopsLeft = 0;     // 0 once, -1 for ever, n more passes
    SoundStream* stream = nullptr;
    host::SoundBuffer* buffer = nullptr;
    uint8_t playing = 0;
    uint32_t cursor = 0;       // last play position; a stream's write cursor
    uint32_t id = 0;           // 0 while free
    uint32_t startTime = 0;    // game clock when the voice was started
    SoundNode* prev = nullptr;
    SoundNode* next = nullptr;
};

// A caller's reference to a voice: valid while the node still carries id.
struct SoundHandle {
    SoundNode* node = nullptr;
    uint32_t id = 0;
};

struct QueuedSound {
    int16_t key = 0;
    int32_t pan = 0;
    int32_t volume = 0;
    uint32_t serial = 0;
    uint32_t time = 0;
    uint8_t done = 0;
    QueuedSound* next = nullptr;
    QueuedSound* prev = nullptr;
};

struct PositionalSum {
    int16_t key = 0;
    double left = 0;
    double right = 0;
};

class SoundManager {
public:
    struct Options {
        host::SoundDriveMode driveMode = host::SoundDriveMode::kAuto;
        bool startThread = true;  // tests run the service pass by hand
    };

    // The game's manager: the process environment and an SDL device.
    explicit SoundManager(void* window);
    // env must outlive the manager.
    SoundManager(void* window, SoundEnvironment& env, const Options& options);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    void Init(void* window);

    // Banks (0 on success, 255 on failure).
    int LoadSoundBank(const char* path);

    // Playing by key.
    // handleOut (may be null) names the voice started, none for a
    // positional key or when nothing plays.
    void PlaySoundKey(int key, SoundHandle* handleOut = nullptr);
    void PlaySoundVolPan(int key, int volume, int pan);
    void PlaySoundAt(int key, float x, float y, float z, bool fromNetwork);
    void PlaySoundClass(int key, int volume, int pan);
    void PlaySoundClassDefault(int key);
    float GetSoundDescriptorValue(int key);
    int PlaySample(SoundSample* sample, const SoundDescriptor* descriptor, SoundHandle* handleOut,
                   int volume, int pan);

    // Handles.
    int StopSound(const SoundHandle& handle);
    int SetSoundVolume(const SoundHandle& handle, int volume);  // -1 for a stale handle
    int IsSoundPlaying(const SoundHandle& handle);              // 0 for a stale handle
    int FadeOutSound(SoundHandle& handle);
    int DeleteSound(SoundHandle& handle);

    // Streams.
    int CreateStreamSound(const char* path, SoundHandle* handleOut);
    int StartStream(const SoundHandle& handle, int loops);
    int StopStream(const SoundHandle& handle);
    // next: the address of the caller's handle of the stream to start during
    // this one's fade; it must stay valid until the hand-over.
    int FadeOutStream(const SoundHandle& handle, SoundHandle* next);

    // Per frame.
    void Update();
    void ApplyVolumes();

    // One pass of the streaming thread: reclaims ended voices, counts loops,
    // refills streams, runs fades and the music hand-over.
    void Service();

    // Inspection.
    host::SoundDevice* Device() { return device_; }
    int ActiveVoiceCount();
    int SampleCount();
    SoundSample* Sample(int index);
    int DescriptorCount();
    const SoundDescriptor* Descriptor(int key);
    // The active voices from the least important (the head) on.
    std::vector<SoundHandle> ActiveVoices();
    SoundStream* StreamOf(const SoundHandle& handle);
    int PositionalSumCount();
    bool ThreadRunning() const { return thread_.joinable(); }

private:

    struct QueueClass {
        QueuedSound records[kQueuedSoundsPerClass];
        QueuedSound* active = nullptr;
        QueuedSound* free = nullptr;
    };

    bool Valid(const SoundHandle& h) const { return h.node && h.id != 0 && h.node->id == h.id; }
    SoundSample* SampleOfKey(int key, const SoundDescriptor** descriptor);
    SoundNode* AllocateVoice(SoundSample* sample, const SoundDescriptor* descriptor);
    int FreeVoice(SoundNode* node);
    void StopAndFree(SoundNode* node);
    void DeleteStreamOf(SoundNode* node);
    void ResetQueues();
    void FreeBank();
    // Reads the bank with the lock held; the failure text, empty on success.
    std::string ReadBankLocked(const char* path);
    void AddPositionalSound(int key, double left, double right);
    void ServiceBuffered(SoundNode* node);
    // Returns false when the voice was deleted.
    bool ServiceStream(SoundNode* node);
    // Returns false when the voice was freed.
    bool ServiceFade(SoundNode* node);
    void HandOver(SoundNode* fading);

    // Streams (sound_stream.cpp).
    void RewindStream(SoundNode* node);
    long FillStreamBuffer(SoundNode* node, uint32_t target);
    void PrefillStream(SoundNode* node);

    void StartThread();
    void StopThread(bool waitForEnd = false);
    void ThreadMain();

    SoundEnvironment& env_;
    Options options_;
    std::recursive_mutex lock_;

    host::SoundDevice* device_ = nullptr;
    host::SoundBuffer* primary_ = nullptr;

    SoundNode voices_[kSoundVoiceCount];
    SoundNode* active_ = nullptr;
    SoundNode* free_ = nullptr;
    int activeCount_ = 0;
    uint32_t nextId_ = 1;

    std::vector<std::unique_ptr<SoundSample>> samples_;
    std::vector<SoundDescriptor> descriptors_;

    QueueClass queues_[2];
    uint32_t serial_ = 0;

    PositionalSum sums_[kMaxPositionalSums];
    int sumCount_ = 0;

    // The streaming thread and its auto-reset event.
    std::thread thread_;
    std::mutex eventMutex_;
    std::condition_variable eventCv_;
    bool eventSignaled_ = false;
    std::atomic<bool> stopRequest_{false};
    bool threadEnded_ = false;
};

// The texts of the sound device's result codes, for the trace output.
const char* SoundErrorText(int32_t result);

}  // namespace velmora
