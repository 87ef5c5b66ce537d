// Fakes of the video decoder and the main window for the player tests.
#pragma once

#include <cstring>
#include <deque>
#include <functional>
#include <vector>

#include "host/video/host_video.h"
#include "platform/video/video_window.h"

namespace velmora::testing {

// One scripted frame. The pixels are stored row by row without padding, and a rectangle reads x,
// y, width, height.
struct FakeFrame {
    std::vector<uint8_t> pixels;  // width x height
    std::vector<uint8_t> palette; // 768 bytes, or empty: no new palette
    std::vector<VideoRect> rects; // empty: the whole frame
};

// Owned by the test rather than by the video, because the player destroys the video and the test
// reads the counts afterwards. It has to outlive the video, whose destructor still writes to it.
struct FakeVideoLog {
    int decoded = 0;     // DoFrame calls
    int waits = 0;
    bool closed = false;
};

// Decoder that replays a list of frames. For each frame the order is ToBuffer, DoFrame,
// ToBufferRect until it returns false, then NextFrame. The current frame is used as an index
// without a check, so palette and decode calls are valid only while CurrentFrame() is below
// FrameCount().
class FakeVideo : public HostVideo {
public:
    FakeVideo(int32_t w, int32_t h, std::vector<FakeFrame> frames, FakeVideoLog* log)
        : w_(w), h_(h), frames_(std::move(frames)), log_(log) {
        palette_.assign(768, 0);
        // Searches the member, since the parameter has been moved from. The first palette found
        // becomes the one reported for frames that bring none; without any it stays 768 zeros.
        for (const FakeFrame& f : frames_)
            if (!f.palette.empty()) {
                palette_ = f.palette;
                break;
            }
    }
    ~FakeVideo() override { log_->closed = true; }

    int32_t Width() const override { return w_; }
    int32_t Height() const override { return h_; }
    int32_t FrameCount() const override { return int32_t(frames_.size()); }
    int32_t CurrentFrame() const override { return current_; }
    bool NewPalette() const override { return !frames_[size_t(current_)].palette.empty(); }
    const uint8_t* Palette() const override {
        const FakeFrame& f = frames_[size_t(current_)];
        return f.palette.empty() ? palette_.data() : f.palette.data();
    }
    // Answers 0 at once and leaves the clock alone, so the fake itself never holds a frame back.
    int Wait() override {
        ++log_->waits;
        return 0;
    }
    // Only remembers the target; the pixels are written by DoFrame, so the buffer has to stay
    // valid until then.
    void ToBuffer(uint8_t* buffer, int32_t pitch, int32_t height) override {
        buffer_ = buffer;
        pitch_ = pitch;
        height_ = height;
    }
    void DoFrame() override {
        ++log_->decoded;
        const FakeFrame& f = frames_[size_t(current_)];
        // Copies the full frame even when it lists smaller rectangles: those only tell the player
        // what changed. Rows are pitch_ bytes apart in the target but w_ apart in the source, and
        // the smaller height limits the loop.
        for (int32_t y = 0; y < h_ && y < height_; ++y)
            std::memcpy(buffer_ + size_t(y) * size_t(pitch_), &f.pixels[size_t(y) * w_], size_t(w_));
        rects_ = f.rects.empty() ? std::vector<VideoRect>{{0, 0, w_, h_}} : f.rects;
        next_ = 0;
    }
    // Steps through the rectangles of the last decode: with two of them it returns true, true,
    // false, and LastRect gives the one just stepped to.
    bool ToBufferRect() override {
        if (next_ >= rects_.size()) return false;
        last_ = rects_[next_++];
        return true;
    }
    VideoRect LastRect() const override { return last_; }
    void NextFrame() override { ++current_; }

private:
    int32_t w_, h_;
    std::vector<FakeFrame> frames_;
    FakeVideoLog* log_;
    std::vector<uint8_t> palette_;
    int32_t current_ = 0;
    uint8_t* buffer_ = nullptr;
    int32_t pitch_ = 0, height_ = 0;
    std::vector<VideoRect> rects_;
    size_t next_ = 0;
    VideoRect last_;
};

// Window driven by the test. Messages go from queue through PeekMessage to DispatchMessage, which
// hands them to the player's procedure while subclassed and otherwise records them in savedCalls.
class FakeWindow : public VideoWindow {
public:
    WindowHandle Handle() const override { return 7; }
    void ShowCursor(bool visible) override { cursorVisible = visible; }
    bool Subclass(VideoWindowProcedure procedure) override {
        if (!hasProcedure) return false;
        procedure_ = std::move(procedure);
        return true;
    }
    void Unsubclass() override { procedure_ = nullptr; }
    int64_t CallSavedProcedure(const HostMessage& message) override {
        savedCalls.push_back(message);
        return 0;
    }
    void SetClientSize(int32_t w, int32_t h) override {
        clientWidth = w;
        clientHeight = h;
    }
    bool PeekMessage(HostMessage& message) override {
        // The count and the hook come before the queue is looked at, so a hook sees its own call
        // counted and can push a message that this same call returns.
        ++peeks;
        if (onPeek) onPeek(*this);
        if (queue.empty()) return false;
        message = queue.front();
        queue.pop_front();
        return true;
    }
    // Kept apart from queue, so a message the player posts back is not peeked again.
    void PostMessage(const HostMessage& message) override { posted.push_back(message); }
    void DispatchMessage(const HostMessage& message) override {
        if (procedure_) {
            procedure_(message);
        } else {
            CallSavedProcedure(message);
        }
    }
    bool HasKeyboardFocus() override { return focus; }
    void ValidatePaint() override { ++paints; }

    bool subclassed() const { return bool(procedure_); }
    void Type(uint64_t ch) { queue.push_back({Handle(), kMsgChar, ch, 0}); }

    bool hasProcedure = true;
    bool cursorVisible = true;
    bool focus = true;
    int32_t clientWidth = 0, clientHeight = 0;
    int peeks = 0;
    int paints = 0;
    std::deque<HostMessage> queue;
    std::vector<HostMessage> posted;
    std::vector<HostMessage> savedCalls;
    std::function<void(FakeWindow&)> onPeek;

private:
    VideoWindowProcedure procedure_;
};

}  // namespace velmora::testing
