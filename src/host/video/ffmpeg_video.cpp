// HostVideo over libavformat/libavcodec: the container is probed, the best
// video stream must decode to 8-bit palettised frames, and the best audio
// stream (when there is one) is resampled to the sound device's format.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "host/sound/sound_device.h"
#include "host/video/changed_rects.h"
#include "host/video/host_video.h"
#include "host/video/video_sound_stream.h"
#include "platform/base/clock.h"
#include "platform/base/run_log.h"

namespace velmora {

namespace {

// Set once by the player before it opens videos (see UseVideoSoundDevice).
host::SoundDevice* g_videoSoundDevice = nullptr;

// The longest a frame may come after the one before it. A frame stamped
// later than this (a damaged file may stamp one hours late), or before the
// one before it, is due one frame interval after that one instead, so the
// video plays through rather than freezing on a frame.
constexpr int64_t kMaxFrameGapMs = 5000;

// The sound rates a track may have; a damaged header can claim any, and
// the resampler's set-up for a rate of hundreds of millions takes minutes.
// A video whose track is outside them plays without sound.
constexpr int kLowestSoundRate = 1000;
constexpr int kHighestSoundRate = 192000;

// When the frame stamped stampMs is due, given the due time of the frame
// before it (none for the first frame) and one frame interval in ms.
uint32_t BoundedDueMs(int64_t stampMs, const int64_t* previousMs, int64_t intervalMs) {
    if (!previousMs) return uint32_t(std::clamp<int64_t>(stampMs, 0, kMaxFrameGapMs));
    const int64_t previous = *previousMs;
    if (stampMs >= previous && stampMs - previous <= kMaxFrameGapMs) return uint32_t(stampMs);
    return uint32_t(previous + std::clamp<int64_t>(intervalMs, 0, kMaxFrameGapMs));
}

class FfmpegVideo final : public HostVideo {
public:
    ~FfmpegVideo() override {
        sound_.reset();
        for (AVPacket* p : videoPackets_) av_packet_free(&p);
        swr_free(&swr_);
        sws_freeContext(sws_);
        avcodec_free_context(&audio_);
        avcodec_free_context(&video_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avformat_close_input(&format_);
    }

    bool Open(const char* path, std::string& error);

    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    int32_t FrameCount() const override { return frameCount_; }
    int32_t CurrentFrame() const override { return current_; }
    bool NewPalette() const override { return newPalette_; }
    const uint8_t* Palette() const override { return pendingPalette_; }
    bool HasSound() const override { return sound_ != nullptr; }

    int Wait() override;
    void ToBuffer(uint8_t* buffer, int32_t pitch, int32_t height) override {
        target_ = buffer;
        targetPitch_ = pitch;
        targetHeight_ = height;
    }
    void DoFrame() override;
    bool ToBufferRect() override {
        if (rectIndex_ >= rects_.size()) return false;
        lastRect_ = rects_[rectIndex_++];
        return true;
    }
    VideoRect LastRect() const override { return lastRect_; }
    void NextFrame() override;

private:
    bool OpenDecoder(int stream, AVCodecContext*& context);
    void OpenSound();
    // Decodes the next video frame into the pending frame; sound packets met
    // on the way are decoded and queued. False at the end of the video.
    bool DecodeVideoFrame();
    bool TakeFrame();
    // A frame in another pixel format: its colours become palette entries
    // (kept from frame to frame while they fit in 256).
    bool TakeColourFrame();
    void DecodeSound(const AVPacket* packet);
    // Reads on until the sound queue holds enough to stay ahead of the
    // play cursor; video packets met on the way wait in videoPackets_.
    void ReadSoundAhead();
    // The next packet of the file; false at its end.
    bool ReadPacket();

    AVFormatContext* format_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    SwrContext* swr_ = nullptr;
    SwsContext* sws_ = nullptr;
    std::vector<uint8_t> bgra_;
    std::unordered_map<uint32_t, uint8_t> colourIndex_;
    uint32_t colours_[256] = {};
    int coloursUsed_ = 0;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int videoStream_ = -1;
    int audioStream_ = -1;
    bool flushed_ = false;
    bool endOfFile_ = false;
    std::deque<AVPacket*> videoPackets_;
    std::unique_ptr<VideoSoundStream> sound_;

    int32_t width_ = 0, height_ = 0;
    int32_t frameCount_ = 0;
    int32_t current_ = 0;
    int64_t firstPts_ = AV_NOPTS_VALUE;
    int64_t decodedFrames_ = 0;
    AVRational frameDuration_{1, 15};

    std::vector<uint8_t> pending_;
    uint8_t pendingPalette_[768] = {};
    uint32_t pendingDueMs_ = 0;
    bool pendingFresh_ = false;
    bool newPalette_ = true;
    std::vector<uint8_t> shown_;
    uint8_t shownPalette_[768] = {};
    bool shownAny_ = false;

    uint8_t* target_ = nullptr;
    int32_t targetPitch_ = 0, targetHeight_ = 0;
    std::vector<VideoRect> rects_;
    size_t rectIndex_ = 0;
    VideoRect lastRect_;

    bool started_ = false;
    uint32_t startMs_ = 0;
};

bool FfmpegVideo::OpenDecoder(int stream, AVCodecContext*& context) {
    const AVCodecParameters* params = format_->streams[stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(params->codec_id);
    if (!codec) return false;
    context = avcodec_alloc_context3(codec);
    if (!context) return false;
    if (avcodec_parameters_to_context(context, params) < 0) return false;
    return avcodec_open2(context, codec, nullptr) == 0;
}

void FfmpegVideo::OpenSound() {
    audioStream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, videoStream_, nullptr, 0);
    if (audioStream_ < 0) return;
    if (!OpenDecoder(audioStream_, audio_) || audio_->ch_layout.nb_channels <= 0 ||
        audio_->sample_rate < kLowestSoundRate || audio_->sample_rate > kHighestSoundRate) {
        avcodec_free_context(&audio_);
        audioStream_ = -1;
        return;
    }
    AVChannelLayout in;
    if (audio_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&in, audio_->ch_layout.nb_channels);
    } else if (av_channel_layout_copy(&in, &audio_->ch_layout) < 0) {
        av_channel_layout_default(&in, audio_->ch_layout.nb_channels);
    }
    AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
    const int made = swr_alloc_set_opts2(&swr_, &out, AV_SAMPLE_FMT_S16, VideoSoundStream::kRate, &in,
                                         audio_->sample_fmt, audio_->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    if (made < 0 || swr_init(swr_) < 0) {
        swr_free(&swr_);
        sws_freeContext(sws_);
        avcodec_free_context(&audio_);
        audioStream_ = -1;
        return;
    }
    host::SoundDevice* device = g_videoSoundDevice;
    host::SoundDevice* own = nullptr;
    if (!device && host::SoundDevice::Create(&own) == host::kDsOk) device = own;
    sound_ = std::make_unique<VideoSoundStream>(device);
    if (own) own->Release();  // the stream keeps its own reference
}

bool FfmpegVideo::Open(const char* path, std::string& error) {
    // A video is a file on disk: a container that names other resources
    // (a playlist, say) may reach only files, never the network.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(&format_, path, nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        error = "cannot open the file";
        return false;
    }
    if (avformat_find_stream_info(format_, nullptr) < 0) {
        error = "cannot read the streams";
        return false;
    }
    videoStream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoStream_ < 0) {
        error = "no video stream";
        return false;
    }
    if (!OpenDecoder(videoStream_, video_)) {
        error = "no decoder for the video stream";
        return false;
    }
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!packet_ || !frame_) {
        error = "out of memory";
        return false;
    }
    const AVStream* stream = format_->streams[videoStream_];
    width_ = video_->width;
    height_ = video_->height;
    if (width_ <= 0 || height_ <= 0 || int64_t(width_) * height_ > (int64_t(1) << 26)) {
        error = "bad frame size";
        return false;
    }
    AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) frameDuration_ = av_inv_q(rate);
    frameCount_ = stream->nb_frames > 0 && stream->nb_frames < INT32_MAX ? int32_t(stream->nb_frames) : 0;

    OpenSound();
    pending_.assign(size_t(width_) * height_, 0);
    shown_.assign(size_t(width_) * height_, 0);
    if (!DecodeVideoFrame()) {
        error = "no frame could be decoded";
        return false;
    }
    // A container that does not say how many frames it holds: the decoder
    // ends the video when the frames run out.
    if (frameCount_ <= 0) frameCount_ = INT32_MAX;
    return true;
}

void FfmpegVideo::DecodeSound(const AVPacket* packet) {
    if (!audio_ || avcodec_send_packet(audio_, packet) < 0) return;
    AVFrame* sound = av_frame_alloc();
    if (!sound) return;
    std::vector<int16_t> out;
    while (avcodec_receive_frame(audio_, sound) == 0) {
        const int capacity = swr_get_out_samples(swr_, sound->nb_samples);
        if (capacity > 0) {
            out.resize(size_t(capacity) * 2);
            uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(out.data())};
            const int got = swr_convert(swr_, planes, capacity,
                                        const_cast<const uint8_t**>(sound->extended_data), sound->nb_samples);
            if (got > 0 && sound_) sound_->Push(out.data(), uint32_t(got));
        }
        av_frame_unref(sound);
    }
    av_frame_free(&sound);
}

bool FfmpegVideo::TakeColourFrame() {
    sws_ = sws_getCachedContext(sws_, frame_->width, frame_->height, AVPixelFormat(frame_->format), width_,
                                height_, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    if (!sws_) return false;
    bgra_.resize(size_t(width_) * height_ * 4);
    uint8_t* planes[4] = {bgra_.data(), nullptr, nullptr, nullptr};
    int pitches[4] = {width_ * 4, 0, 0, 0};
    if (sws_scale(sws_, frame_->data, frame_->linesize, 0, frame_->height, planes, pitches) <= 0) return false;

    const size_t count = size_t(width_) * height_;
    auto colourAt = [&](size_t i) {
        const uint8_t* p = &bgra_[i * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    // The colours the palette already holds keep their entries; new ones
    // take free entries. A frame that needs more starts a palette of its
    // own, and one with more than 256 colours of its own is reduced to a
    // fixed 3-3-2 palette.
    bool fits = true;
    for (size_t i = 0; i < count && fits; ++i) {
        const uint32_t c = colourAt(i);
        if (colourIndex_.count(c)) continue;
        if (coloursUsed_ == 256) {
            fits = false;
            break;
        }
        colours_[coloursUsed_] = c;
        colourIndex_[c] = uint8_t(coloursUsed_++);
    }
    if (!fits) {
        colourIndex_.clear();
        coloursUsed_ = 0;
        fits = true;
        for (size_t i = 0; i < count; ++i) {
            const uint32_t c = colourAt(i);
            if (colourIndex_.count(c)) continue;
            if (coloursUsed_ == 256) {
                fits = false;
                break;
            }
            colours_[coloursUsed_] = c;
            colourIndex_[c] = uint8_t(coloursUsed_++);
        }
    }
    if (fits) {
        for (size_t i = 0; i < count; ++i) pending_[i] = colourIndex_[colourAt(i)];
        for (int i = 0; i < 256; ++i) {
            const uint32_t c = i < coloursUsed_ ? colours_[i] : 0;
            pendingPalette_[i * 3] = uint8_t(c >> 16);
            pendingPalette_[i * 3 + 1] = uint8_t(c >> 8);
            pendingPalette_[i * 3 + 2] = uint8_t(c);
        }
        return true;
    }
    colourIndex_.clear();
    coloursUsed_ = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t c = colourAt(i);
        pending_[i] = uint8_t(((c >> 16) & 0xE0) | ((c >> 11) & 0x1C) | ((c >> 6) & 0x03));
    }
    for (int i = 0; i < 256; ++i) {
        pendingPalette_[i * 3] = uint8_t((i >> 5) * 255 / 7);
        pendingPalette_[i * 3 + 1] = uint8_t(((i >> 2) & 7) * 255 / 7);
        pendingPalette_[i * 3 + 2] = uint8_t((i & 3) * 255 / 3);
    }
    return true;
}

bool FfmpegVideo::TakeFrame() {
    if (!frame_->data[0] || frame_->width <= 0 || frame_->height <= 0) return false;
    if (frame_->format != AV_PIX_FMT_PAL8) {
        if (!TakeColourFrame()) return false;
    } else {
        if (!frame_->data[1]) return false;
        const int32_t rows = frame_->height < height_ ? frame_->height : height_;
        const int32_t cols = frame_->width < width_ ? frame_->width : width_;
        // A decoder may store its rows bottom up, with a negative pitch: the
        // row offset is signed.
        for (int32_t y = 0; y < rows; ++y)
            std::memcpy(&pending_[size_t(y) * width_], frame_->data[0] + ptrdiff_t(y) * frame_->linesize[0],
                        size_t(cols));
        // The palette plane holds 256 native-endian words 0xAARRGGBB.
        for (int i = 0; i < 256; ++i) {
            uint32_t v;
            std::memcpy(&v, frame_->data[1] + i * 4, 4);
            pendingPalette_[i * 3] = uint8_t(v >> 16);
            pendingPalette_[i * 3 + 1] = uint8_t(v >> 8);
            pendingPalette_[i * 3 + 2] = uint8_t(v);
        }
    }
    const AVRational tb = format_->streams[videoStream_]->time_base;
    const int64_t pts = frame_->best_effort_timestamp;
    const int64_t intervalMs = av_rescale_q(1, frameDuration_, AVRational{1, 1000});
    int64_t ms;
    int64_t sinceFirst = 0;
    if (pts == AV_NOPTS_VALUE) {
        ms = av_rescale_q(decodedFrames_, frameDuration_, AVRational{1, 1000});
    } else {
        if (firstPts_ == AV_NOPTS_VALUE) firstPts_ = pts;
        // Stamps that far apart are damaged: the bound below places the frame.
        ms = __builtin_sub_overflow(pts, firstPts_, &sinceFirst) ? INT64_MAX
                                                                 : av_rescale_q(sinceFirst, tb, AVRational{1, 1000});
    }
    const int64_t previous = pendingDueMs_;
    pendingDueMs_ = BoundedDueMs(ms, decodedFrames_ > 0 ? &previous : nullptr, intervalMs);
    ++decodedFrames_;
    newPalette_ = !shownAny_ || std::memcmp(pendingPalette_, shownPalette_, 768) != 0;
    pendingFresh_ = true;
    return true;
}

bool FfmpegVideo::ReadPacket() {
    if (endOfFile_) return false;
    if (av_read_frame(format_, packet_) < 0) {
        endOfFile_ = true;
        return false;
    }
    return true;
}

void FfmpegVideo::ReadSoundAhead() {
    constexpr size_t kMaxWaitingPackets = 256;
    while (sound_ && sound_->Active() && sound_->QueuedBytes() < 2 * VideoSoundStream::kLeadBytes &&
           videoPackets_.size() < kMaxWaitingPackets && ReadPacket()) {
        if (packet_->stream_index == audioStream_) {
            DecodeSound(packet_);
        } else if (packet_->stream_index == videoStream_) {
            AVPacket* waiting = av_packet_alloc();
            if (waiting) {
                av_packet_move_ref(waiting, packet_);
                videoPackets_.push_back(waiting);
            }
        }
        av_packet_unref(packet_);
    }
}

bool FfmpegVideo::DecodeVideoFrame() {
    for (;;) {
        const int received = avcodec_receive_frame(video_, frame_);
        if (received == 0) {
            const bool ok = TakeFrame();
            av_frame_unref(frame_);
            return ok;
        }
        if (received != AVERROR(EAGAIN)) return false;
        if (flushed_) return false;
        if (!videoPackets_.empty()) {
            AVPacket* waiting = videoPackets_.front();
            videoPackets_.pop_front();
            avcodec_send_packet(video_, waiting);
            av_packet_free(&waiting);
            continue;
        }
        if (!ReadPacket()) {
            avcodec_send_packet(video_, nullptr);
            flushed_ = true;
            continue;
        }
        if (packet_->stream_index == videoStream_) {
            avcodec_send_packet(video_, packet_);
        } else if (packet_->stream_index == audioStream_) {
            DecodeSound(packet_);
        }
        av_packet_unref(packet_);
    }
}

int FfmpegVideo::Wait() {
    if (!started_) {
        started_ = true;
        startMs_ = NowMs();
    }
    if (sound_) {
        ReadSoundAhead();
        sound_->Pump();
    }
    const uint32_t elapsed = NowMs() - startMs_;
    return elapsed >= pendingDueMs_ ? 0 : 1;
}

void FfmpegVideo::DoFrame() {
    rects_.clear();
    rectIndex_ = 0;
    if (!pendingFresh_) return;  // the video ended early: nothing new to show
    if (shownAny_) {
        rects_ = FindChangedRects(shown_.data(), pending_.data(), width_, height_, width_);
    } else {
        rects_.push_back({0, 0, width_, height_});
    }
    shown_ = pending_;
    std::memcpy(shownPalette_, pendingPalette_, 768);
    shownAny_ = true;
    pendingFresh_ = false;
    if (target_ && targetPitch_ > 0) {
        const int32_t rows = targetHeight_ < height_ ? targetHeight_ : height_;
        const int32_t cols = targetPitch_ < width_ ? targetPitch_ : width_;
        for (int32_t y = 0; y < rows; ++y)
            std::memcpy(target_ + size_t(y) * size_t(targetPitch_), &shown_[size_t(y) * width_], size_t(cols));
    }
    if (sound_) sound_->Pump();
}

void FfmpegVideo::NextFrame() {
    if (DecodeVideoFrame()) {
        ++current_;
        return;
    }
    // Fewer frames than the container said: the current frame is the last.
    frameCount_ = current_ + 1;
    newPalette_ = false;
}

}  // namespace

void UseVideoSoundDevice(host::SoundDevice* device) { g_videoSoundDevice = device; }

std::unique_ptr<HostVideo> OpenHostVideo(const char* path, std::string* error) {
    // The library's own messages would go to the standard error stream of a
    // windowed program; failures are reported through error instead.
    av_log_set_level(AV_LOG_QUIET);
    std::string why;
    auto video = std::make_unique<FfmpegVideo>();
    if (!path || !video->Open(path, why)) {
        RunLog("open\tvideo\t%s\tfailed", path ? path : "");
        if (error) *error = path ? why : "no path";
        return nullptr;
    }
    RunLog("open\tvideo\t%s\tloose", path);
    return video;
}

}  // namespace velmora
