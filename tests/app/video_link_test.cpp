/*
 * Plays two fake videos through PlayVideosOnMainWindow on a headless window and checks what was
 * opened, how many frames were decoded and where window messages went. The fixture supplies the
 * clock, the window and an opener that returns three-frame fakes. The fakes report into one shared
 * log, so its counts add up over both videos.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../platform/video/video_fakes.h"
#include "app/video_link.h"
#include "host/display/display_device.h"
#include "host/system/host_window.h"
#include "platform/base/clock.h"

namespace velmora {
namespace {

constexpr uint32_t kSomeMessage = 0x0400;
// Global because OwnProcedure is a plain function with no fixture to reach; SetUp empties it so
// that messages from an earlier test don't count.
std::vector<uint32_t> g_videoProcedureSaw;
int64_t OwnProcedure(WindowHandle, uint32_t message, uint64_t, int64_t) {
    g_videoProcedureSaw.push_back(message);
    return 0;
}

class VideoLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock_);
        g_videoProcedureSaw.clear();
        window_ = windows_.CreateMainWindow("Velmora", 640, 480, true, OwnProcedure);
    }
    // The installed clock is a member of the fixture, so it is taken out before the fixture is
    // destroyed.
    void TearDown() override { SetClock(nullptr); }

    // The returned opener captures the fixture and must not outlive it. It records each path in
    // order, then builds 16 by 8 frames of 128 one-byte pixels; only the first frame gets a
    // palette, 768 bytes long.
    VideoPlayer::VideoOpener Opener() {
        return [this](const char* path) -> std::unique_ptr<HostVideo> {
            opened_.push_back(path);
            std::vector<testing::FakeFrame> frames(3);
            for (auto& f : frames) f.pixels.assign(16 * 8, 7);
            frames[0].palette.assign(768, 9);
            return std::make_unique<testing::FakeVideo>(16, 8, frames, &log_);
        };
    }

    ManualClock clock_{0};
    HeadlessWindowSystem windows_;
    WindowHandle window_ = 0;
    std::vector<std::string> opened_;
    testing::FakeVideoLog log_;
};

TEST_F(VideoLinkTest, BothVideosPlayOnTheDisplayObjectAndTheWindowKeepsItsOwnMessages) {
    RefPtr<DisplayDevice> device;
    ASSERT_EQ(DisplayDevice::Create(nullptr, device.Out()), DD_OK);
    // Posted before playback starts, so the message is already waiting when the videos run and
    // must be passed on, not swallowed.
    HostMessage own;
    own.window = window_;
    own.message = kSomeMessage;
    windows_.PostMessage(own);
    const int played = PlayVideosOnMainWindow(windows_, window_, OwnProcedure, device.Get(), nullptr,
                                              {"fmv/logo.fmv", "fmv/intro.fmv"}, Opener());
    EXPECT_EQ(played, 2);
    EXPECT_EQ(opened_, (std::vector<std::string>{"fmv/logo.fmv", "fmv/intro.fmv"}));
    // Two videos of three frames each make 6.
    EXPECT_EQ(log_.decoded, 6) << "every frame of both videos";
    EXPECT_TRUE(log_.closed);
    EXPECT_NE(std::find(g_videoProcedureSaw.begin(), g_videoProcedureSaw.end(), kSomeMessage), g_videoProcedureSaw.end())
        << "a message the player does not keep reaches the window's own procedure";
}

// A null display gives a count of 0, and the empty path list shows that the opener was never
// called.
TEST_F(VideoLinkTest, WithoutADisplayObjectNothingIsOpened) {
    EXPECT_EQ(PlayVideosOnMainWindow(windows_, window_, OwnProcedure, nullptr, nullptr,
                                     {"fmv/logo.fmv", "fmv/intro.fmv"}, Opener()),
              0);
    EXPECT_TRUE(opened_.empty());
}

}  // namespace
}  // namespace velmora
