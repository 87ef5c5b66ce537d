/*
 * Exercises the window system that has no display: the facts it keeps about a window, its message
 * queue, its registered message names and its key filter. Most tests post messages and take them
 * back with PeekMessage, checking order and content. Two further tests cover the system services.
 * Window procedures and filters are plain functions here, so they report through globals that a
 * test must reset before it counts.
 */
#include "host/system/host_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "host/system/system_services.h"

namespace velmora {
namespace {

std::vector<uint32_t> g_seen;
int64_t Record(WindowHandle, uint32_t message, uint64_t, int64_t) {
    g_seen.push_back(message);
    return 0;
}

TEST(HeadlessWindowSystemTest, CreatesNothingButKeepsTheWindowsFacts) {
    HeadlessWindowSystem windows;
    EXPECT_FALSE(windows.HasDisplay());
    WindowHandle w = windows.CreateMainWindow("Velmora", 640, 480, true, Record);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(windows.title(), "Velmora");
    windows.Show(w);
    EXPECT_TRUE(windows.shown());
    int width = 0;
    int height = 0;
    windows.ClientSize(w, &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_TRUE(windows.SetClientSize(w, 800, 600));
    windows.ClientSize(w, &width, &height);
    EXPECT_EQ(width, 800);
}

// The second call gets a handle that is already dead and must do nothing, so Record sees one
// message, not two. g_seen is cleared first because other tests may share it.
TEST(HeadlessWindowSystemTest, DestroyingSendsTheDestroyMessageOnce) {
    HeadlessWindowSystem windows;
    g_seen.clear();
    WindowHandle w = windows.CreateMainWindow("Velmora", 640, 480, false, Record);
    windows.DestroyWindow(w);
    windows.DestroyWindow(w);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0], kMsgDestroy);
    EXPECT_FALSE(windows.WindowExists(w));
}

TEST(HeadlessWindowSystemTest, PostedMessagesComeBackInOrderAndThePumpNeverBlocks) {
    HeadlessWindowSystem windows;
    HostMessage m;
    EXPECT_FALSE(windows.PeekMessage(&m));
    HostMessage paint;
    paint.message = kMsgPaint;
    windows.PostMessage(paint);
    // The exit code travels in wParam, and the quit waits its turn behind the paint posted
    // earlier.
    windows.PostQuitMessage(3);
    ASSERT_TRUE(windows.PeekMessage(&m));
    EXPECT_EQ(m.message, kMsgPaint);
    ASSERT_TRUE(windows.PeekMessage(&m));
    EXPECT_EQ(m.message, kMsgQuit);
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_FALSE(windows.PeekMessage(&m));
}

TEST(HeadlessWindowSystemTest, MessagesPostedFromOtherThreadsAllArriveInTheirOrder) {
    // The mouse thread posts its button messages while the main thread
    // pumps the queue.
    HeadlessWindowSystem windows;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 5000;
    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop goes on changing t. The queue
        // and the counter may be held by reference since the threads are joined before either goes
        // away.
        posters.emplace_back([&windows, &finished, t] {
            for (int i = 0; i < kPerThread; ++i) {
                HostMessage m;
                m.message = kMsgLButtonDown;
                m.wParam = uint64_t(t);
                m.lParam = i;
                windows.PostMessage(m);
            }
            ++finished;
        });
    }
    // For each poster, the lParam expected next. Messages of different posters may mix freely;
    // only the order within one poster is checked.
    std::vector<int64_t> next(kThreads, 0);
    int taken = 0;
    bool ordered = true;
    HostMessage m;
    while (taken < kThreads * kPerThread) {
        // An empty queue proves nothing while a poster still runs. Each poster raises finished
        // after its last post, so once the count reaches 4 a second look finds whatever arrived
        // between the first look and the load.
        if (!windows.PeekMessage(&m)) {
            if (finished.load() != kThreads) {
                std::this_thread::yield();
                continue;
            }
            // Every poster is done: a lost message ends the test, not hangs it.
            if (!windows.PeekMessage(&m)) break;
        }
        // The range check comes first so that a damaged wParam cannot index past the end of next.
        ordered = ordered && m.wParam < uint64_t(kThreads) && m.lParam == next[m.wParam];
        if (m.wParam < uint64_t(kThreads)) ++next[m.wParam];
        ++taken;
    }
    for (std::thread& p : posters) p.join();
    EXPECT_EQ(taken, kThreads * kPerThread);
    EXPECT_TRUE(ordered);
    EXPECT_FALSE(windows.PeekMessage(&m));
}

TEST(HeadlessWindowSystemTest, RegisteredMessagesAreStablePerName) {
    HeadlessWindowSystem windows;
    uint32_t wheel = windows.RegisterWindowMessage("MSWHEEL_ROLLMSG");
    uint32_t autoPlay = windows.RegisterWindowMessage("QueryCancelAutoPlay");
    EXPECT_GE(wheel, kMsgFirstRegistered);
    EXPECT_NE(wheel, autoPlay);
    // Names match whatever their case. RegisteredMessage only looks a name up, giving 0 for one
    // never registered.
    EXPECT_EQ(windows.RegisterWindowMessage("mswheel_rollmsg"), wheel);
    EXPECT_EQ(windows.RegisteredMessage("QueryCancelAutoPlay"), autoPlay);
    EXPECT_EQ(windows.RegisteredMessage("Never"), 0u);
}

// The numbers are the file system types Linux reports through statfs.
TEST(SystemServicesTest, CdRomFileSystemsAreIsoAndUdf) {
    EXPECT_TRUE(IsCdRomFileSystemType(0x9660));
    EXPECT_TRUE(IsCdRomFileSystemType(0x15013346));
    EXPECT_FALSE(IsCdRomFileSystemType(0xEF53));  // ext4
    EXPECT_FALSE(IsCdRomFileSystemType(0x01021994));  // tmpfs
}

// The answers depend on the machine, so the checks are loose. They do assume that the tests are
// not started from a CD-ROM.
TEST(SystemServicesTest, LinuxAnswersAreUsable) {
    LinuxSystemServices system;
    EXPECT_FALSE(system.CurrentDirectoryIsCdRom());
    EXPECT_NE(system.WindowsDirectory(), system.CurrentDirectory());
    EXPECT_FALSE(system.CurrentDirectory().empty());
    EXPECT_NE(system.DesktopColourBits(), 4);
    EXPECT_GT(system.AvailablePageFileBytes(), 0u);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Swallows every key whose virtual key is Tab; counts what it was asked.
int g_filterCalls = 0;
// A result other than 0 drops the message. The call is counted before the decision, so swallowed
// keys count too.
int SwallowTab(int code, uint32_t virtualKey, uint32_t) {
    ++g_filterCalls;
    return code == 0 && virtualKey == 9 ? 1 : 0;
}

TEST(HeadlessWindowSystemTest, PostedKeyMessagesPassTheKeyFilterOthersDoNot) {
    HeadlessWindowSystem windows;
    g_filterCalls = 0;
    windows.SetKeyFilter(SwallowTab);
    const uint32_t keys[] = {kMsgKeyDown, kMsgKeyUp, kMsgSysKeyDown, kMsgSysKeyUp};
    for (uint32_t message : keys) {
        windows.PostMessage(HostMessage{1, message, 9, 1});
        windows.PostMessage(HostMessage{1, message, 27, 1});
    }
    // Its wParam is 9, the same as Tab, so it would be lost if characters went through the filter.
    windows.PostMessage(HostMessage{1, kMsgChar, 9, 1});  // characters are not keys
    std::vector<HostMessage> got;
    HostMessage m;
    while (windows.PeekMessage(&m)) got.push_back(m);
    // Of the 8 key messages the 4 Tabs are dropped and the 4 with key 27 stay, which makes 5 with
    // the character. The filter ran 8 times, once for each key message and not again when it was
    // taken out.
    ASSERT_EQ(got.size(), 5u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(got[i].message, keys[i]);
        EXPECT_EQ(got[i].wParam, 27u);
    }
    EXPECT_EQ(got[4].message, kMsgChar);
    EXPECT_EQ(g_filterCalls, 8);

    windows.SetKeyFilter(nullptr);
    windows.PostMessage(HostMessage{1, kMsgKeyDown, 9, 1});
    ASSERT_TRUE(windows.PeekMessage(&m));
    EXPECT_EQ(m.wParam, 9u) << "without a filter every key passes";
}

}  // namespace
}  // namespace velmora
