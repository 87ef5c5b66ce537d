/*
 * Moves PCM from a byte queue into a looping sound buffer, one Pump at a time. Push appends to the
 * queue; Pump measures how far the write position is ahead of the play cursor and chooses between
 * data and silence; Write copies the bytes and advances the write position that Pump measures
 * from. Playback starts in a Pump that finds data already written.
 */
#include "host/video/video_sound_stream.h"

#include <cstring>

#include "host/sound/sound_device.h"

namespace velmora {

VideoSoundStream::VideoSoundStream(host::SoundDevice* device) : device_(device) {
    if (!device_) return;
    device_->AddRef();
    host::WaveFormat format;
    format.channels = 2;
    format.samplesPerSec = kRate;
    format.bitsPerSample = 16;
    format.blockAlign = kFrameBytes;
    format.avgBytesPerSec = kRate * kFrameBytes;
    host::SoundBufferDesc desc;
    desc.flags = host::kDsbCapsCtrlVolume | host::kDsbCapsGetCurrentPosition2;
    desc.bufferBytes = kBufferBytes;
    desc.format = &format;
    // A failed creation leaves buffer_ null, which turns Push and Pump into no-ops, so the queue
    // does not grow.
    if (device_->CreateSoundBuffer(desc, &buffer_) != host::kDsOk) buffer_ = nullptr;
}

VideoSoundStream::~VideoSoundStream() {
    if (buffer_) {
        buffer_->Stop();
        buffer_->Release();
    }
    if (device_) device_->Release();
}

void VideoSoundStream::Push(const int16_t* frames, uint32_t count) {
    if (!buffer_) return;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(frames);
    queue_.insert(queue_.end(), bytes, bytes + size_t(count) * kFrameBytes);
}

// With silence false the queue must hold at least the requested bytes, since front() on an empty
// deque is undefined; Pump caps the amount first. A range that crosses the buffer's end is filled
// as two pieces.
void VideoSoundStream::Write(uint32_t bytes, bool silence) {
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t b1 = 0, b2 = 0;
    if (buffer_->Lock(writePos_, bytes, &p1, &b1, &p2, &b2, 0) != host::kDsOk) return;
    auto fill = [&](void* p, uint32_t n) {
        uint8_t* out = static_cast<uint8_t*>(p);
        if (silence) {
            std::memset(out, 0, n);
            return;
        }
        for (uint32_t i = 0; i < n; ++i) {
            out[i] = queue_.front();
            queue_.pop_front();
        }
    };
    if (p1) fill(p1, b1);
    if (p2) fill(p2, b2);
    buffer_->Unlock(p1, b1, p2, b2);
    writePos_ = (writePos_ + b1 + b2) % kBufferBytes;
    written_ += b1 + b2;
}

void VideoSoundStream::Pump() {
    if (!buffer_) return;
    uint32_t ahead = 0;
    if (playing_) {
        uint32_t play = 0, write = 0;
        if (buffer_->GetCurrentPosition(&play, &write) != host::kDsOk) return;
        // Adding the buffer size first keeps the unsigned subtraction from wrapping: write
        // position 100 and play cursor 88100 give 200.
        ahead = (writePos_ + kBufferBytes - play) % kBufferBytes;
        // The play cursor overtook what was written (the player stalled):
        // start again just behind the device's write cursor.
        if (ahead > kBufferBytes / 2) {
            writePos_ = write;
            ahead = (writePos_ + kBufferBytes - play) % kBufferBytes;
        }
    }
    const uint32_t queued = uint32_t(queue_.size() < kBufferBytes ? queue_.size() : kBufferBytes);
    if (queued >= kFrameBytes && ahead < kLeadBytes) {
        uint32_t n = kLeadBytes - ahead;
        if (n > queued) n = queued;
        // Whole frames only, or the left and right samples would slip: a full lead of 22050 bytes
        // becomes 22048.
        n -= n % kFrameBytes;
        if (n) Write(n, false);
    } else if (playing_ && ahead < kSilenceLeadBytes) {
        // Nothing decoded yet: keep the buffer from replaying old sound.
        Write(kSilenceLeadBytes - ahead - (kSilenceLeadBytes - ahead) % kFrameBytes, true);
    }
    if (!playing_ && written_ > 0) {
        // Silence behind the data, in case the decoder falls behind at once.
        Write(kSilenceLeadBytes, true);
        // Steps back over the silence so that the next data overwrites it, and takes it out of the
        // count.
        writePos_ = uint32_t((writePos_ + kBufferBytes - kSilenceLeadBytes) % kBufferBytes);
        written_ -= kSilenceLeadBytes;
        playing_ = buffer_->Play(0, 0, host::kDsbPlayLooping) == host::kDsOk;
    }
}

}  // namespace velmora
