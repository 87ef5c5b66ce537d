// The host input script: lines read by frame (faults named by line), input
// delivered at its frame to the hooks and as window messages, keys
// released the frame after, pictures and the quit handed back.
#include <gtest/gtest.h>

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
    ASSERT_TRUE(script.Parse("# a run\n5 click 100 200\n2 key 27\n5 text Ab 1\n7 shot /tmp/x.ppm\n7 dump\n7 quit\n", &error))
        << error;
    ASSERT_EQ(script.Events().size(), 6u);
    EXPECT_EQ(script.LastFrame(), 7u);
    std::vector<std::string> shots;
    bool dump = false;

    EXPECT_FALSE(script.Deliver(0, windows_, window_, &shots, &dump));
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
    EXPECT_FALSE(dump);
    // Frame 7: the picture, the dump of the game and the quit.
    EXPECT_TRUE(script.Deliver(7, windows_, window_, &shots, &dump));
    EXPECT_EQ(shots, (std::vector<std::string>{"/tmp/x.ppm"}));
    EXPECT_TRUE(dump);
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

}  // namespace
}  // namespace velmora
