// The host input script: lines read by frame (faults named by line), input
// delivered at its frame to the hooks and as window messages, keys
// released the frame after, pictures and the quit handed back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/input/host_keyboard.h"
#include "host/input/host_mouse.h"
#include "host/system/host_input_script.h"
#include "host/system/host_window.h"

namespace velmora {
namespace {

struct Hooked {
    std::vector<uint32_t> mouse;  // message, x, y
    std::vector<uint32_t> keys;   // virtual key, up
};
Hooked* g_hooked = nullptr;

void MouseHook(int, uint32_t message, int32_t x, int32_t y) {
    g_hooked->mouse.insert(g_hooked->mouse.end(), {message, uint32_t(x), uint32_t(y)});
}
void KeyHook(int, uint32_t virtualKey, uint32_t info) {
    g_hooked->keys.insert(g_hooked->keys.end(), {virtualKey, (info >> 31) & 1});
}

class HostInputScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_hooked = &hooked_;
        HostResetAsyncKeys();
        mouseHook_ = InstallHostMouseHook(MouseHook);
        keyHook_ = InstallHostKeyboardHook(KeyHook);
        window_ = windows_.CreateMainWindow("test", 640, 480, false, nullptr);
    }
    void TearDown() override {
        RemoveHostMouseHook(mouseHook_);
        RemoveHostKeyboardHook(keyHook_);
        HostResetAsyncKeys();
        g_hooked = nullptr;
    }
    std::vector<HostMessage> Posted() {
        std::vector<HostMessage> out;
        HostMessage m;
        while (windows_.PeekMessage(&m)) out.push_back(m);
        return out;
    }
    Hooked hooked_;
    HeadlessWindowSystem windows_;
    WindowHandle window_ = 0;
    uintptr_t mouseHook_ = 0, keyHook_ = 0;
};

TEST_F(HostInputScriptTest, AFaultyLineIsNamed) {
    const struct {
        const char* script;
        const char* fault;
    } cases[] = {
        {"10 move 1 2\nmove 3 4\n", "line 2: no frame number"},
        {"10 move 1\n", "line 1: cannot read"},
        {"10 down thumb 1 2\n", "line 1: cannot read"},
        {"# comment\n\n10 key 300\n", "line 3: cannot read"},
        {"10 shot\n", "line 1: cannot read"},
        {"10 jump 1 2\n", "line 1: cannot read"},
        {"10 dump\n", "line 1: cannot read"},
        {"10 signal\n", "line 1: cannot read"},
        {"10 await\n", "line 1: cannot read"},
        {"10 press 0\n", "line 1: cannot read"},
        {"10 await ready soon\n", "line 1: cannot read"},
        {"10 await ready 5 6\n", "line 1: cannot read"},
        {"10 wait\n", "line 1: cannot read"},
        {"10 wait screen\n", "line 1: cannot read"},
        {"10 wait screen five\n", "line 1: cannot read"},
        {"10 wait screen -1\n", "line 1: cannot read"},
        {"10 wait frame\n", "line 1: cannot read"},
        {"10 wait page 3\n", "line 1: cannot read"},
        {"1 move 0 0\n10 wait frame GameFrame soon\n", "line 2: cannot read"},
        {"10 wait screen 5 20 30\n", "line 1: cannot read"},
        {"10 wait screen 5 -20\n", "line 1: cannot read"},
        {"10 net\n", "line 1: cannot read"},
    };
    for (const auto& c : cases) {
        HostInputScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(c.script, &error)) << c.script;
        EXPECT_EQ(error.rfind(c.fault, 0), 0u) << c.script << " gave " << error;
    }
}

TEST_F(HostInputScriptTest, EventsComeAtTheirFramesInOrder) {
    HostInputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("# a run\n5 click 100 200\n2 key 27\n5 text Ab 1\n7 shot /tmp/x.ppm\n7 quit\n", &error))
        << error;
    ASSERT_EQ(script.Events().size(), 5u);
    EXPECT_EQ(script.LastFrame(), 7u);
    std::vector<std::string> shots;

    EXPECT_FALSE(script.Deliver(0, windows_, window_, &shots));
    EXPECT_TRUE(Posted().empty());
    // Frame 2: Esc goes down, with its character.
    EXPECT_FALSE(script.Deliver(2, windows_, window_, &shots));
    EXPECT_EQ(hooked_.keys, (std::vector<uint32_t>{27, 0}));
    EXPECT_TRUE(HostAsyncKeyDown(27));
    std::vector<HostMessage> m = Posted();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].message, kMsgKeyDown);
    EXPECT_EQ(m[1].message, kMsgChar);
    EXPECT_EQ(m[1].wParam, 27u);
    // Frame 3: it goes up.
    EXPECT_FALSE(script.Deliver(3, windows_, window_, &shots));
    EXPECT_EQ(hooked_.keys, (std::vector<uint32_t>{27, 0, 27, 1}));
    EXPECT_FALSE(HostAsyncKeyDown(27));
    m = Posted();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].message, kMsgKeyUp);
    // Frame 5: the click (move, down, up) at its place, then the text.
    EXPECT_FALSE(script.Deliver(5, windows_, window_, &shots));
    EXPECT_EQ(hooked_.mouse, (std::vector<uint32_t>{kHostMouseMove, 100, 200, kHostLeftDown, 100, 200,
                                                    kHostLeftUp, 100, 200}));
    m = Posted();
    ASSERT_EQ(m.size(), 7u);
    EXPECT_EQ(m[0].message, kMsgMouseMove);
    EXPECT_EQ(m[1].message, kMsgLButtonDown);
    EXPECT_EQ(m[1].wParam, kMouseKeyLeft);
    EXPECT_EQ(m[1].lParam, PackPoint(100, 200));
    EXPECT_EQ(m[2].message, kMsgLButtonUp);
    EXPECT_EQ(m[2].wParam, 0u);
    std::string typed;
    for (size_t i = 3; i < m.size(); ++i) {
        EXPECT_EQ(m[i].message, kMsgChar);
        typed += char(m[i].wParam);
    }
    EXPECT_EQ(typed, "Ab 1");
    EXPECT_TRUE(shots.empty());
    // Frame 7: the picture and the quit.
    EXPECT_TRUE(script.Deliver(7, windows_, window_, &shots));
    EXPECT_EQ(shots, (std::vector<std::string>{"/tmp/x.ppm"}));
}

// A run's link faults change at their frames, after an await as after any
// line: the program takes each up as the script delivers it.
TEST_F(HostInputScriptTest, LinkFaultsComeAtTheirFrames) {
    HostInputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("3 net raw=20\n6 net raw=5\n6 net dead=1\n", &error)) << error;
    for (uint32_t frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(script.Deliver(frame, windows_, window_, nullptr));
        EXPECT_TRUE(script.TakeLinkFaults().empty()) << frame;
    }
    EXPECT_FALSE(script.Deliver(3, windows_, window_, nullptr));
    EXPECT_EQ(script.TakeLinkFaults(), (std::vector<std::string>{"raw=20"}));
    EXPECT_TRUE(script.TakeLinkFaults().empty());
    EXPECT_FALSE(script.Deliver(5, windows_, window_, nullptr));
    EXPECT_TRUE(script.TakeLinkFaults().empty());
    EXPECT_FALSE(script.Deliver(6, windows_, window_, nullptr));
    EXPECT_EQ(script.TakeLinkFaults(), (std::vector<std::string>{"raw=5", "dead=1"}));
    EXPECT_TRUE(Posted().empty());  // no input of the player's
}

// A frame skipped (the loop took longer) still delivers what was due.
TEST_F(HostInputScriptTest, ALateFrameDeliversWhatWasDue) {
    HostInputScript script;
    ASSERT_TRUE(script.Parse("3 move 10 20\n4 down right 11 21\n", nullptr));
    EXPECT_FALSE(script.Deliver(9, windows_, window_, nullptr));
    EXPECT_EQ(hooked_.mouse, (std::vector<uint32_t>{kHostMouseMove, 10, 20, kHostMouseMove, 11, 21, kHostRightDown, 11,
                                                    21}));
    const std::vector<HostMessage> m = Posted();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[2].message, kMsgRButtonDown);
    EXPECT_EQ(m[2].wParam, kMouseKeyRight);
}

// A folder of its own for the files two programs line up by.
class HostInputScriptSyncTest : public HostInputScriptTest {
protected:
    void SetUp() override {
        HostInputScriptTest::SetUp();
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("script_sync_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        HostInputScriptTest::TearDown();
    }
    std::string File(const char* name) const { return (dir_ / name).string(); }
    std::filesystem::path dir_;
};

// One script signals, the other awaits: the awaiting script stands still
// (nothing delivered, its frame count stopped) until the file is there,
// then goes on with the frames after the await counted from that frame.
TEST_F(HostInputScriptSyncTest, AwaitStopsTheScriptUntilTheSignalIsThere) {
    HostInputScript signaller, waiter;
    ASSERT_TRUE(signaller.Parse("6 signal " + File("hosted") + "\n", nullptr));
    ASSERT_TRUE(waiter.Parse("1 move 5 5\n3 await " + File("hosted") + "\n5 click 40 50\n6 quit\n", nullptr));
    for (uint32_t frame = 0; frame < 6; ++frame) {
        EXPECT_FALSE(signaller.Deliver(frame, windows_, window_, nullptr));
        EXPECT_FALSE(waiter.Deliver(frame, windows_, window_, nullptr)) << frame;
        EXPECT_EQ(waiter.Waiting(), frame >= 3) << frame;
    }
    EXPECT_FALSE(std::filesystem::exists(File("hosted")));
    EXPECT_EQ(hooked_.mouse, (std::vector<uint32_t>{kHostMouseMove, 5, 5}));
    // Frame 6: the signal; the waiter finds it and is at its frame 3.
    EXPECT_FALSE(signaller.Deliver(6, windows_, window_, nullptr));
    EXPECT_TRUE(std::filesystem::exists(File("hosted")));
    EXPECT_FALSE(waiter.Deliver(6, windows_, window_, nullptr));
    EXPECT_FALSE(waiter.Waiting());
    EXPECT_FALSE(waiter.Deliver(7, windows_, window_, nullptr));
    EXPECT_EQ(hooked_.mouse.size(), 3u);
    // Its frame 5 is the program's frame 8, its quit at 9.
    EXPECT_FALSE(waiter.Deliver(8, windows_, window_, nullptr));
    EXPECT_EQ(hooked_.mouse, (std::vector<uint32_t>{kHostMouseMove, 5, 5, kHostMouseMove, 40, 50, kHostLeftDown, 40, 50,
                                                    kHostLeftUp, 40, 50}));
    EXPECT_TRUE(waiter.Deliver(9, windows_, window_, nullptr));
    EXPECT_TRUE(waiter.Failure().empty());
}

// A file that never comes: after the await's limit the script gives up,
// names the file, asks to quit and delivers nothing more.
TEST_F(HostInputScriptSyncTest, AwaitGivesUpAfterItsLimit) {
    HostInputScript script;
    ASSERT_TRUE(script.Parse("2 await " + File("never") + " 4\n3 click 1 1\n", nullptr));
    for (uint32_t frame = 0; frame < 6; ++frame) EXPECT_FALSE(script.Deliver(frame, windows_, window_, nullptr)) << frame;
    EXPECT_TRUE(script.Failure().empty());
    EXPECT_TRUE(script.Deliver(6, windows_, window_, nullptr));
    EXPECT_NE(script.Failure().find(File("never")), std::string::npos) << script.Failure();
    std::ofstream(File("never")).put('x');
    EXPECT_TRUE(script.Deliver(7, windows_, window_, nullptr));
    EXPECT_TRUE(hooked_.mouse.empty());
}

// A wait stands still until the program tells of the screen it waits for
// (the frames after it counted from there), and gives up at its limit when
// it never comes: a frame function entered before the script's last input
// does not count; a script told nothing never gets past a wait.
TEST_F(HostInputScriptSyncTest, WaitStandsUntilTheProgramsStateHolds) {
    HostInputScript script;
    ASSERT_TRUE(script.Parse("1 wait screen 11\n2 click 40 50\n3 wait frame GameFrame 3\n4 click 1 1\n", nullptr));
    script.NoteScreen(0);
    script.NoteFrame("GameFrame");
    for (uint32_t frame = 0; frame < 5; ++frame) {
        EXPECT_FALSE(script.Deliver(frame, windows_, window_, nullptr));
        EXPECT_EQ(script.Waiting(), frame >= 1) << frame;
    }
    EXPECT_TRUE(hooked_.mouse.empty());
    script.NoteScreen(11);
    EXPECT_FALSE(script.Deliver(5, windows_, window_, nullptr));  // script frame 1
    EXPECT_FALSE(script.Deliver(6, windows_, window_, nullptr));  // script frame 2: the click
    EXPECT_EQ(hooked_.mouse, (std::vector<uint32_t>{kHostMouseMove, 40, 50, kHostLeftDown, 40, 50, kHostLeftUp, 40, 50}));
    // "frame GameFrame" came before the click: after its 3 frames the
    // script gives up.
    for (uint32_t frame = 7; frame < 10; ++frame) EXPECT_FALSE(script.Deliver(frame, windows_, window_, nullptr)) << frame;
    EXPECT_TRUE(script.Deliver(10, windows_, window_, nullptr));
    EXPECT_NE(script.Failure().find("wait frame GameFrame"), std::string::npos) << script.Failure();
    EXPECT_EQ(hooked_.mouse.size(), 9u);

    HostInputScript untested;
    ASSERT_TRUE(untested.Parse("0 wait screen 0 2\n1 click 1 1\n", nullptr));
    for (uint32_t frame = 0; frame < 2; ++frame) EXPECT_FALSE(untested.Deliver(frame, windows_, window_, nullptr));
    EXPECT_TRUE(untested.Deliver(2, windows_, window_, nullptr));
    EXPECT_EQ(hooked_.mouse.size(), 9u);
    // A wait must name a state.
    EXPECT_FALSE(untested.Parse("0 wait screen\n", nullptr));
}

// A signal naming a file that is already there leaves it as it is: a
// mistyped name must never empty a file of the user's.
TEST_F(HostInputScriptSyncTest, ASignalNeverEmptiesAFileAlreadyThere) {
    std::ofstream(File("notes.txt")) << "keep me";
    HostInputScript script;
    ASSERT_TRUE(script.Parse("1 signal " + File("notes.txt") + "\n", nullptr));
    EXPECT_FALSE(script.Deliver(1, windows_, window_, nullptr));
    std::ifstream in(File("notes.txt"));
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "keep me");
}

// "wait screen" / "wait frame": the script stands still until the program
// has entered what it waits for after the script's last input, then goes
// on with the frames after it counted from that frame.
TEST_F(HostInputScriptTest, AWaitStandsStillUntilTheProgramEntersIt) {
    HostInputScript script;
    ASSERT_TRUE(script.Parse("1 click 10 10\n2 wait screen 5\n2 shot /tmp/a.ppm\n4 wait frame GameFrame 50\n"
                             "5 key 65\n6 quit\n",
                             nullptr));
    ASSERT_EQ(script.Events()[1].kind, HostScriptEvent::Kind::Wait);
    EXPECT_EQ(script.Events()[1].limit, HostInputScript::kDefaultAwaitLimit);
    EXPECT_EQ(script.Events()[3].limit, 50u);
    std::vector<std::string> shots;
    // Screen 5 entered before the click does not count: the click may be
    // what leaves it and comes back.
    script.NoteScreen(5);
    script.NoteFrame("GameFrame");
    for (uint32_t frame = 0; frame < 9; ++frame) {
        EXPECT_FALSE(script.Deliver(frame, windows_, window_, &shots)) << frame;
        EXPECT_EQ(script.Waiting(), frame >= 2) << frame;
    }
    EXPECT_TRUE(shots.empty());
    script.NoteScreen(0);
    script.NoteScreen(5);
    script.NoteFrame("EnterGame");
    // Frame 9: screen 5 met (its frame 2, so the shot comes now); the
    // game's frame function has not come since the click.
    EXPECT_FALSE(script.Deliver(9, windows_, window_, &shots));
    EXPECT_EQ(shots, (std::vector<std::string>{"/tmp/a.ppm"}));
    for (uint32_t frame = 10; frame < 14; ++frame) EXPECT_FALSE(script.Deliver(frame, windows_, window_, &shots));
    EXPECT_TRUE(script.Waiting());
    script.NoteFrame("GameFrame");
    // Frame 14 is its frame 4; the key comes at 15, the quit at 16.
    EXPECT_FALSE(script.Deliver(14, windows_, window_, &shots));
    EXPECT_FALSE(script.Waiting());
    EXPECT_TRUE(hooked_.keys.empty());
    EXPECT_FALSE(script.Deliver(15, windows_, window_, &shots));
    EXPECT_EQ(hooked_.keys, (std::vector<uint32_t>{65, 0}));
    EXPECT_TRUE(script.Deliver(16, windows_, window_, &shots));
    EXPECT_TRUE(script.Failure().empty());
}

// A screen that never comes: after the wait's limit the script gives up,
// names what it waited for, asks to quit and delivers nothing more.
TEST_F(HostInputScriptTest, AWaitGivesUpAfterItsLimit) {
    const struct {
        const char* line;
        const char* named;
    } cases[] = {{"2 wait screen 07 4\n", "wait screen 7"}, {"2 wait frame GameFrame 4\n", "wait frame GameFrame"}};
    for (const auto& c : cases) {
        HostInputScript script;
        ASSERT_TRUE(script.Parse(std::string(c.line) + "3 click 1 1\n", nullptr)) << c.line;
        script.NoteScreen(6);
        script.NoteFrame("ShellFrame");
        for (uint32_t frame = 0; frame < 6; ++frame)
            EXPECT_FALSE(script.Deliver(frame, windows_, window_, nullptr)) << c.line << frame;
        EXPECT_TRUE(script.Failure().empty());
        EXPECT_TRUE(script.Deliver(6, windows_, window_, nullptr)) << c.line;
        EXPECT_EQ(script.Failure().rfind(c.named, 0), 0u) << script.Failure();
        script.NoteScreen(7);
        script.NoteFrame("GameFrame");
        EXPECT_TRUE(script.Deliver(7, windows_, window_, nullptr));
        EXPECT_TRUE(hooked_.mouse.empty());
    }
}

// A pressed key stays down over the frames until its release.
TEST_F(HostInputScriptTest, APressedKeyStaysDownUntilReleased) {
    HostInputScript script;
    ASSERT_TRUE(script.Parse("1 press 38\n5 release 38\n", nullptr));
    for (uint32_t frame = 1; frame < 5; ++frame) {
        EXPECT_FALSE(script.Deliver(frame, windows_, window_, nullptr));
        EXPECT_TRUE(HostAsyncKeyDown(38)) << frame;
    }
    EXPECT_FALSE(script.Deliver(5, windows_, window_, nullptr));
    EXPECT_FALSE(HostAsyncKeyDown(38));
    EXPECT_EQ(hooked_.keys, (std::vector<uint32_t>{38, 0, 38, 1}));
}

// Dumps are handed over by name, in order, once.
TEST_F(HostInputScriptTest, DumpsAreHandedOverOnce) {
    HostInputScript script;
    ASSERT_TRUE(script.Parse("4 dump after build\n4 dump second\n9 dump late\n", nullptr));
    EXPECT_FALSE(script.Deliver(3, windows_, window_, nullptr));
    EXPECT_TRUE(script.TakeDumps().empty());
    EXPECT_FALSE(script.Deliver(4, windows_, window_, nullptr));
    EXPECT_EQ(script.TakeDumps(), (std::vector<std::string>{"after build", "second"}));
    EXPECT_TRUE(script.TakeDumps().empty());
}

}  // namespace
}  // namespace velmora
