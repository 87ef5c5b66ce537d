/*
 * Checks the player on a headless window system, where messages pass through a real queue, and
 * then the helper that plays a list of videos full screen. In the window tests a message is posted
 * first and PlayMovie pumps it, so its effect shows only after the movie has run. What the
 * window's own procedure received is collected in a global list that is cleared before each test.
 * Both parts run on a manual clock, so holds are measured in simulated milliseconds.
 */
#include <gtest/gtest.h>

#include "platform/base/clock.h"
#include "platform/video/host_video_window.h"
#include "platform/video/memory_video_display.h"
#include "platform/video/play_videos.h"
#include "platform/video/video_player.h"
#include "video_fakes.h"

namespace velmora {
namespace {

std::vector<HostMessage> g_ownProcedureCalls;  // what the main window's own procedure received

int64_t OwnProcedure(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam) {
    g_ownProcedureCalls.push_back({window, message, wParam, lParam});
    return 0;
}

class HostVideoWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock);
        g_ownProcedureCalls.clear();
        window = system.CreateMainWindow("t", 640, 480, true, OwnProcedure);
        frames.resize(6);
        for (auto& f : frames) {
            // 16 pixels are one 4x4 frame, the size the opener below gives the video.
            f.pixels.assign(16, 3);
            f.palette.assign(768, 9);
        }
        player.SetVideoOpener([this](const char*) -> std::unique_ptr<HostVideo> {
            return std::make_unique<testing::FakeVideo>(4, 4, frames, &log);
        });
    }
    // The clock is a member of the fixture, so the global pointer to it has to be dropped before
    // the fixture goes.
    void TearDown() override { SetClock(nullptr); }

    ManualClock clock{0};
    HeadlessWindowSystem system;
    WindowHandle window = 0;
    MemoryVideoDisplay display;
    std::unique_ptr<HostVideoWindow> videoWindow;
    std::vector<testing::FakeFrame> frames;
    testing::FakeVideoLog log;
    // Declared last and therefore destroyed first, while the display, frames and log are still
    // there. A test's local window goes earlier still, so a test has to call Detach before its
    // window leaves scope.
    VideoPlayer player;
};

TEST_F(HostVideoWindowTest, MessagesReachTheWindowsOwnProcedureAndFocusFollowsActivation) {
    HostVideoWindow w(system, window, OwnProcedure);
    ASSERT_EQ(player.Attach(&w, &display, 640, 480), 1);
    EXPECT_FALSE(system.cursorVisible());
    EXPECT_EQ(system.clientWidth(), 640);
    system.PostMessage({window, kMsgActivateApp, 0, 0});
    // Posting only queues the message: focus changes when the message is dispatched, which happens
    // inside PlayMovie.
    EXPECT_TRUE(w.HasKeyboardFocus());
    system.PostMessage({window, kMsgMouseMove, 0, PackPoint(3, 4)});
    system.PostMessage({window, kMsgActivateApp, 1, 0});
    ASSERT_EQ(player.PlayMovie("a", 0), 1);
    // Focus is lost and regained within the queued messages, so the movie still runs through its
    // six frames.
    EXPECT_EQ(log.decoded, 6);
    ASSERT_EQ(g_ownProcedureCalls.size(), 3u);
    EXPECT_EQ(g_ownProcedureCalls[1].message, kMsgMouseMove);
    EXPECT_TRUE(w.HasKeyboardFocus());
    player.Detach(1);
    EXPECT_TRUE(system.cursorVisible());
    // Given back: dispatched messages go straight to the window's procedure.
    w.DispatchMessage({window, kMsgChar, ' ', 0});
    EXPECT_EQ(g_ownProcedureCalls.size(), 4u);
    // The same space would have aborted a movie, but after Detach the player no longer sees it.
    EXPECT_FALSE(player.aborted());
    w.DispatchMessage({window, kMsgActivateApp, 0, 0});
    // The window tracks focus itself, so this works without an attached player.
    EXPECT_FALSE(w.HasKeyboardFocus());
}

TEST_F(HostVideoWindowTest, SpaceAbortsAndQuitIsLeftForTheMainLoop) {
    HostVideoWindow w(system, window, OwnProcedure);
    ASSERT_EQ(player.Attach(&w, &display, 640, 480), 1);
    // The space is queued before the movie starts. Messages are pumped ahead of the first decode,
    // so no frame is decoded at all.
    system.PostMessage({window, kMsgChar, ' ', 0});
    ASSERT_EQ(player.PlayMovie("a", 1), 1);
    EXPECT_TRUE(player.aborted());
    EXPECT_EQ(log.decoded, 0);
    EXPECT_LT(clock.NowMs(), 1000u);  // no hold after an abort

    log = {};
    system.PostQuitMessage(3);
    ASSERT_EQ(player.PlayMovie("b", 1), 1);
    HostMessage m;
    // The player took the quit message off the queue to end the movie and put it back with its
    // exit code, 3, so the next peek finds it.
    ASSERT_TRUE(system.PeekMessage(&m));
    EXPECT_EQ(m.message, kMsgQuit);
    EXPECT_EQ(m.wParam, 3u);
    player.Detach(1);
}

TEST_F(HostVideoWindowTest, WindowWithoutProcedureIsNotTakenOver) {
    HostVideoWindow w(system, window, nullptr);
    ASSERT_EQ(player.Attach(&w, &display, 640, 480), 1);
    // Without a procedure to replace, Attach still succeeds, but the player is not registered as
    // attached. Registration goes with the subclassing, and Detach still has to undo the rest.
    EXPECT_FALSE(player.subclassed());
    EXPECT_FALSE(IsVideoPlayerAttached());
    EXPECT_EQ(player.Detach(0), 1);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST(PlayVideosFullScreenTest, PlaysInTurnHoldsTheLastAndRestoresTheMode) {
    ManualClock clock(0);
    SetClock(&clock);
    testing::FakeWindow window;
    MemoryVideoDisplay display;
    std::vector<std::string> opened;
    std::vector<uint32_t> openedAt;
    testing::FakeVideoLog log;
    // The second path fails to open. It is skipped without ending the list, so three opens give
    // two played videos.
    const int played = PlayVideosFullScreen(window, display, {"logo.fmv", "missing.fmv", "intro.fmv"},
                                            [&](const char* path) -> std::unique_ptr<HostVideo> {
                                                opened.push_back(path);
                                                openedAt.push_back(clock.NowMs());
                                                if (std::string(path) == "missing.fmv") return nullptr;
                                                std::vector<testing::FakeFrame> frames(2);
                                                for (auto& f : frames) {
                                                    f.pixels.assign(4, 1);
                                                    f.palette.assign(768, 2);
                                                }
                                                return std::make_unique<testing::FakeVideo>(2, 2, frames, &log);
                                            });
    EXPECT_EQ(played, 2);
    EXPECT_EQ(opened, (std::vector<std::string>{"logo.fmv", "missing.fmv", "intro.fmv"}));
    // No hold between the first videos; the last one is held a second.
    EXPECT_LT(openedAt[2] - openedAt[0], 1000u);
    // openedAt[2] is when the last video was opened, so the difference holds its playing time plus
    // the one-second hold.
    EXPECT_GE(clock.NowMs() - openedAt[2], 1000u);
    EXPECT_EQ(display.width, 640);
    // One restore for two played videos: the mode is kept from one video to the next.
    EXPECT_EQ(display.modeRestores, 1);
    EXPECT_TRUE(window.cursorVisible);
    SetClock(nullptr);
}

}  // namespace
}  // namespace velmora
