// The run instruments in the main loop: a key of the input script reaches
// the game as a key pressed in one frame, as a key of the keyboard does;
// a script's "wait screen" holds its input back until the program's
// screen has changed to it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_ports.h"
#include "app/run_instruments.h"
#include "app/win_main.h"
#include "app_fixture.h"
#include "frontend/shell_screen.h"
#include "game/app_state.h"
#include "platform/base/run_log.h"
#include "platform/input/keyboard.h"

namespace velmora {
namespace {

constexpr uint8_t kEscape = 0x1B;
std::vector<int> g_pressedAt;
int g_frame = 0;
// The frame in which RecordingFrame switches the shell's screen to 11.
int g_screenChangeAt = 0;

void RecordingFrame() {
    ++g_frame;
    if (g_frame == g_screenChangeAt) ShellScreenId = kShellSetup;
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
        g_screenChangeAt = 0;
        ShellScreenId = 0;
        App.frameFunction = RecordingFrame;
        App.quit = 0;  // a loop that an earlier test ended
    }
    void TearDown() override {
        StopRunInstruments();
        unsetenv("VELMORA_INPUT_SCRIPT");
        unsetenv("VELMORA_FRAME_FILE");
        SetRunLogPath("");
        ShellScreenId = 0;
        AppTest::TearDown();
    }
};

class RunInstrumentsKeyTest : public RunInstrumentsTest {
protected:
    // Runs the main loop with the input script `text` until it quits.
    void Run(const std::string& text) {
        const std::string script = dir_ + "/input";
        std::ofstream(script) << text;
        // A fresh keyboard hook with no keys down, as at the program's start
        // (a hook left by an earlier test's window system is let go first).
        keyboard_.reset();
        while (KeyboardHookInstalled()) RemoveKeyboardHook();
        keyboard_ = std::make_unique<KeyboardReader>();
        ASSERT_TRUE(KeyboardHookInstalled());
        setenv("VELMORA_INPUT_SCRIPT", script.c_str(), 1);
        StopRunInstruments();  // frames counted from 0, as at the program's start
        ASSERT_TRUE(StartRunInstruments());
        EXPECT_EQ(RunMainLoop(), 0);
    }
    void TearDown() override {
        keyboard_.reset();
        RunInstrumentsTest::TearDown();
    }
    std::unique_ptr<KeyboardReader> keyboard_;
};

TEST_F(RunInstrumentsKeyTest, AScriptedKeyIsSeenPressedInOneFrame) {
    Run("2 key 27\n6 key 27\n10 quit\n");
    // Frames are counted from 1, the script's from 0: each key is pressed
    // in the frame of its line, and only there.
    EXPECT_EQ(g_pressedAt, (std::vector<int>{3, 7})) << "frames " << g_frame << ", Esc held " << int(KeyHeld[kEscape]) \
                                                    << ", before " << int(KeyPrevFrame[kEscape]);
}

// A script's "wait screen N" holds it until the shell's screen has changed
// to N since the script's last input: the key after it comes in the frame
// after the change, however many frames that took.
TEST_F(RunInstrumentsKeyTest, AWaitForAScreenHoldsTheInputUntilItCame) {
    // Frame 12 is pass 11: the script's frame 1 is pass 12, its key at
    // frame 2 is seen in frame 14.
    g_screenChangeAt = 12;
    Run("1 wait screen 11\n2 key 27\n4 quit\n");
    EXPECT_EQ(g_pressedAt, (std::vector<int>{14})) << "frames " << g_frame;
}

// An input before the wait: the change after it (frame 8, pass 7) meets
// the wait, and the key of the script's frame 2 comes in frame 10.
TEST_F(RunInstrumentsKeyTest, AWaitAfterAnInputCountsFromTheScreensArrival) {
    g_screenChangeAt = 8;
    Run("0 key 27\n1 wait screen 11\n2 key 27\n3 quit\n");
    EXPECT_EQ(g_pressedAt, (std::vector<int>{1, 10})) << "frames " << g_frame;
}

// A screen entered before the script's last input never meets a wait after
// it: the script gives up at the wait's limit and asks the program to end.
TEST_F(RunInstrumentsKeyTest, AScreenEnteredBeforeTheLastInputMeetsNoWait) {
    g_screenChangeAt = 2;
    Run("3 key 27\n4 wait screen 11 5\n5 key 27\n");
    EXPECT_EQ(g_pressedAt, (std::vector<int>{4})) << "frames " << g_frame;
    EXPECT_LT(g_frame, 30);
}

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// VELMORA_FRAME_FILE holds the count of frames drawn, one line of ten
// digits written over after each: a driver from outside counts its waits
// in the program's frames.
TEST_F(RunInstrumentsKeyTest, TheFrameFileCountsTheFramesDrawn) {
    const std::string frames = dir_ + "/frames";
    setenv("VELMORA_FRAME_FILE", frames.c_str(), 1);
    Run("12 quit\n");
    StopRunInstruments();  // the file closed, as at the program's end
    char expected[16];
    std::snprintf(expected, sizeof expected, "%010d\n", g_frame);
    EXPECT_EQ(FileText(frames), expected);
    EXPECT_GE(g_frame, 12);
}

// A dump's last line says it is whole: a reader that waits for it never
// reads a dump the program is still writing.
TEST_F(RunInstrumentsKeyTest, ADumpEndsWithItsDumpedLine) {
    const std::string log = dir_ + "/run.log";
    SetRunLogPath(log);
    Run("3 dump here\n5 quit\n");
    SetRunLogPath("");
    std::istringstream lines(FileText(log));
    std::string line, first, last;
    while (std::getline(lines, line)) {
        if (line.rfind("dump\t", 0) == 0) first = line;
        if (!first.empty() && line.find("\there") != std::string::npos) last = line;
    }
    ASSERT_FALSE(first.empty()) << FileText(log);
    const std::string frame = first.substr(5, first.find('\t', 5) - 5);
    EXPECT_EQ(last, "dumped\t" + frame + "\there") << FileText(log);
}

}  // namespace
}  // namespace velmora
