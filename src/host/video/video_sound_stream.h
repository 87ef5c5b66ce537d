// The sound track of a playing video, streamed through a looping secondary
// buffer of the host sound device: decoded PCM waits in a queue and is
// written a little ahead of the play cursor each time the player polls.
#pragma once

#include <cstdint>
#include <deque>

namespace velmora {

namespace host {
class SoundDevice;
class SoundBuffer;
}  // namespace host

class VideoSoundStream {
public:
    // Output format: 22050 Hz, 16-bit, stereo.
    static constexpr uint32_t kRate = 22050;
    static constexpr uint32_t kFrameBytes = 4;
    static constexpr uint32_t kBufferBytes = kRate * kFrameBytes;      // one second
    static constexpr uint32_t kLeadBytes = kBufferBytes / 4;           // 250 ms of data ahead
    static constexpr uint32_t kSilenceLeadBytes = kBufferBytes / 16;   // ~60 ms when starved

    // The device is referenced while the stream lives; null gives a stream
    // that drops its sound.
    explicit VideoSoundStream(host::SoundDevice* device);
    ~VideoSoundStream();
    VideoSoundStream(const VideoSoundStream&) = delete;
    VideoSoundStream& operator=(const VideoSoundStream&) = delete;

    bool Active() const { return buffer_ != nullptr; }
    // Queues interleaved stereo frames.
    void Push(const int16_t* frames, uint32_t count);
    // Writes queued sound ahead of the play cursor; starts playback once
    // the first data is in.
    void Pump();
    uint64_t QueuedBytes() const { return queue_.size(); }
    uint64_t WrittenBytes() const { return written_; }

private:
    void Write(uint32_t bytes, bool silence);

    host::SoundDevice* device_ = nullptr;
    host::SoundBuffer* buffer_ = nullptr;
    std::deque<uint8_t> queue_;
    uint32_t writePos_ = 0;
    uint64_t written_ = 0;
    bool playing_ = false;
};

}  // namespace velmora
