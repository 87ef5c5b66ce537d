// The run instruments in the main loop: a key of the input script reaches
// the game as a key pressed in one frame, as a key of the keyboard does.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <vector>

#include "app/app_ports.h"
#include "app/run_instruments.h"
#include "app/win_main.h"
#include "app_fixture.h"
#include "frontend/shell_screen.h"
#include "game/app_state.h"
#include "platform/input/keyboard.h"

namespace velmora {
namespace {

constexpr uint8_t kEscape = 0x1B;
std::vector<int> g_pressedAt;
int g_frame = 0;

void RecordingFrame() {
    ++g_frame;
    // The shell's screen changes at the program's own pace.
    if (g_frame == 12) ShellScreenId = 5;
    if (IsKeyPressed(kEscape)) g_pressedAt.push_back(g_frame);
    // A loop that never ends fails the test rather than hanging it.
    if (g_frame > 30) CurrentWindowSystem().PostQuitMessage(99);
}

class RunInstrumentsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        g_pressedAt.clear();
        g_frame = 0;
        App.frameFunction = RecordingFrame;
        App.quit = 0;  // a loop that an earlier test ended
        ShellScreenId = 0;
    }
    void TearDown() override {
        StopRunInstruments();
        unsetenv("VELMORA_INPUT_SCRIPT");
        ShellScreenId = 0;
        AppTest::TearDown();
    }
};

TEST_F(RunInstrumentsTest, AScriptedKeyIsSeenPressedInOneFrame) {
    const std::string script = dir_ + "/input";
    std::ofstream(script) << "2 key 27\n6 key 27\n10 quit\n";
    // A fresh keyboard hook with no keys down, as at the program's start
    // (a hook left by an earlier test's window system is let go first).
    while (KeyboardHookInstalled()) RemoveKeyboardHook();
    KeyboardReader keyboard;
    ASSERT_TRUE(KeyboardHookInstalled());
    setenv("VELMORA_INPUT_SCRIPT", script.c_str(), 1);
    StopRunInstruments();  // frames counted from 0, as at the program's start
    ASSERT_TRUE(StartRunInstruments());
    EXPECT_EQ(RunMainLoop(), 0);
    // Frames are counted from 1, the script's from 0: each key is pressed
    // in the frame of its line, and only there.
    EXPECT_EQ(g_pressedAt, (std::vector<int>{3, 7})) << "frames " << g_frame << ", Esc held " << int(KeyHeld[kEscape]) \
                                                    << ", before " << int(KeyPrevFrame[kEscape]);
}

// A script's "wait screen N" holds it until the shell shows that screen:
// the key after it comes in the frame after the screen changed, however
// many frames that took.
TEST_F(RunInstrumentsTest, AScriptWaitsForTheShellsScreen) {
    const std::string script = dir_ + "/input";
    std::ofstream(script) << "1 wait screen 5\n2 key 27\n4 quit\n";
    while (KeyboardHookInstalled()) RemoveKeyboardHook();
    KeyboardReader keyboard;
    ASSERT_TRUE(KeyboardHookInstalled());
    setenv("VELMORA_INPUT_SCRIPT", script.c_str(), 1);
    StopRunInstruments();
    ASSERT_TRUE(StartRunInstruments());
    EXPECT_TRUE(RunStateHolds("screen 0"));
    EXPECT_FALSE(RunStateHolds("screen 5"));
    EXPECT_FALSE(RunStateHolds("frame ShellFrame"));
    EXPECT_EQ(RunMainLoop(), 0);
    // The screen changed in frame 12 (pass 11); the script's frame 1 is
    // pass 12, its key at frame 2 is seen in frame 14.
    EXPECT_EQ(g_pressedAt, (std::vector<int>{14})) << "frames " << g_frame;
}

}  // namespace
}  // namespace velmora
