// The main loop on the SDL window system (SDL's dummy video driver): what
// the desktop sends the window (a close request, the terminate signal, the
// system key combinations) goes through the host's pump to the window
// procedure as the game expects it.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <memory>
#include <vector>

#include "app/app_objects.h"
#include "app/app_ports.h"
#include "app/display_link.h"
#include "game/app_state.h"
#include "app/platform_glue.h"
#include "app/report_error.h"
#include "app/run_instruments.h"
#include "app/win_main.h"
#include "app/window_procedure.h"
#include "app_fixture.h"
#include "app/shell.h"
#include "host/input/host_keyboard.h"
#include "host/system/message_box.h"
#include "host/system/sdl_main_window.h"
#include "host/system/sdl_window_system.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "scene/render_scene.h"

namespace velmora {
namespace {

// What the window procedure was given (the display's hook sees every
// message first) and what the key handler received.
std::vector<HostMessage> g_procedureSaw;
std::vector<HostMessage> g_keyHandlerSaw;
int g_frames = 0;
int g_sessionShutdowns = 0;
// Run by the frame function at the given frame.
void (*g_atFrame1)() = nullptr;
void (*g_atFrame3)() = nullptr;
int g_quitAtFrame = 0;

int Count(const std::vector<HostMessage>& seen, uint32_t message, uint64_t wParam) {
    int n = 0;
    for (const HostMessage& m : seen) n += m.message == message && m.wParam == wParam;
    return n;
}

int RecordingHook(int* stop, int64_t* result, WindowHandle window, uint32_t message, uint64_t wParam,
                  int64_t lParam) {
    g_procedureSaw.push_back(HostMessage{window, message, wParam, lParam});
    *stop = 0;
    *result = 0;
    return 1;
}

int64_t RecordKey(uint32_t message, uint64_t wParam, int64_t lParam) {
    g_keyHandlerSaw.push_back(HostMessage{App.mainWindow, message, wParam, lParam});
    return 0;
}

void CountingFrame() {
    ++g_frames;
    if (g_frames == 1 && g_atFrame1) g_atFrame1();
    if (g_frames == 3 && g_atFrame3) g_atFrame3();
    if (g_frames == g_quitAtFrame) CurrentWindowSystem().PostQuitMessage(5);
    // A loop that never ends fails the test rather than hanging it.
    if (g_frames > 50) CurrentWindowSystem().PostQuitMessage(99);
}

Uint32 MainWindowId() { return SDL_GetWindowID(HostSdlMainWindow()); }

void PushClose() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = MainWindowId();
    SDL_PushEvent(&e);
}

void PushKey(SDL_Scancode scancode, bool down, Uint16 mod) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    e.key.keysym.mod = mod;
    e.key.windowID = MainWindowId();
    SDL_PushEvent(&e);
}

// Alt+Tab, Alt+Esc, Ctrl+Esc, then the same keys alone and an Alt+A.
void PushSystemKeys() {
    PushKey(SDL_SCANCODE_TAB, true, KMOD_LALT);
    PushKey(SDL_SCANCODE_TAB, false, KMOD_LALT);
    PushKey(SDL_SCANCODE_ESCAPE, true, KMOD_LALT);
    PushKey(SDL_SCANCODE_LCTRL, true, KMOD_LCTRL);
    PushKey(SDL_SCANCODE_ESCAPE, true, KMOD_LCTRL);
    PushKey(SDL_SCANCODE_LCTRL, false, KMOD_NONE);
    PushKey(SDL_SCANCODE_ESCAPE, true, KMOD_NONE);
    PushKey(SDL_SCANCODE_TAB, true, KMOD_NONE);
    PushKey(SDL_SCANCODE_A, true, KMOD_LALT);
}

class HostPumpTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        g_procedureSaw.clear();
        g_keyHandlerSaw.clear();
        g_frames = 0;
        g_sessionShutdowns = 0;
        g_atFrame1 = g_atFrame3 = nullptr;
        g_quitAtFrame = 0;
        sdl_ = CreateSdlWindowSystem();
        if (!sdl_) GTEST_SKIP() << "SDL video cannot start here";
        SetWindowSystem(sdl_.get());
        App.mainWindow = sdl_->CreateMainWindow("Velmora", 640, 480, App.fullScreen != 0, MainWndProc);
        ASSERT_NE(App.mainWindow, 0u);
        ASSERT_NE(MainWindowId(), 0u);
        Ports().displayWindowHook = RecordingHook;
        Ports().shutdownGameSession = [] { ++g_sessionShutdowns; };
        App.keyHandler = RecordKey;
        App.frameFunction = CountingFrame;
        HostResetAsyncKeys();
    }
    void TearDown() override {
        if (sdl_) {
            RemoveSystemKeyBlocker();
            if (App.mainWindow) sdl_->DestroyWindow(App.mainWindow);
            SetWindowSystem(nullptr);
            sdl_.reset();
        }
        HostResetAsyncKeys();
        AppTest::TearDown();
    }
    std::unique_ptr<HostWindowSystem> sdl_;
};

TEST_F(HostPumpTest, ACloseRequestReachesTheWindowProcedureAndTheGameGoesOn) {
    g_atFrame1 = PushClose;
    g_atFrame3 = [] { EXPECT_TRUE(CurrentWindowSystem().WindowExists(App.mainWindow)) << "the window stayed"; };
    g_quitAtFrame = 6;
    EXPECT_EQ(RunMainLoop(), 5) << "the loop ended on the later quit message, not on the close request";
    EXPECT_EQ(g_frames, 6);
    EXPECT_EQ(Count(g_procedureSaw, kMsgClose, 0), 1);
    EXPECT_EQ(Count(g_procedureSaw, kMsgDestroy, 0), 0);
    EXPECT_EQ(App.quit, 1);
}

void RaiseTerminate() { raise(SIGTERM); }

TEST_F(HostPumpTest, TheTerminateSignalEndsTheGameThroughTheOrderlyShutdown) {
    struct sigaction current {};
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &current), 0);
    ASSERT_NE(current.sa_handler, SIG_DFL) << "the signal would end the test program";
    g_atFrame1 = RaiseTerminate;
    EXPECT_EQ(RunMainLoop(), 0);
    EXPECT_EQ(g_frames, 1) << "the next pump took the quit message";
    EXPECT_EQ(App.quit, 1);
    EXPECT_EQ(g_sessionShutdowns, 1) << "ShutdownApp ran";
}

// A report during a frame; the player is still reading its box when the
// terminate signal comes.
void ReportWhileTerminated() {
    SetHeadlessMessageBoxAnswerer([](const char*, const char*, uint32_t) {
        raise(SIGTERM);
        return kIdOk;
    });
    ReportError("Out of cheese");
    EXPECT_EQ(App.quit, 0) << "the box returned and the frame went on";
}

TEST_F(HostPumpTest, TheTerminateSignalWhileABoxIsUpEndsTheGameThroughTheOrderlyShutdown) {
    g_atFrame1 = ReportWhileTerminated;
    EXPECT_EQ(RunMainLoop(), 0);
    EXPECT_EQ(g_frames, 1) << "the next pump took the quit message";
    EXPECT_EQ(App.quit, 1);
    EXPECT_EQ(g_sessionShutdowns, 1) << "ShutdownApp ran";
}

TEST_F(HostPumpTest, WithTheSystemKeyBlockerTheDesktopsCombinationsNeverReachTheGame) {
    ASSERT_EQ(InstallSystemKeyBlocker(), 1);
    g_atFrame1 = PushSystemKeys;
    g_quitAtFrame = 3;
    RunMainLoop();
    // Alt+Tab (down and up), Alt+Esc and Ctrl+Esc are swallowed; Ctrl, Esc,
    // Tab and Alt+A come through.
    EXPECT_EQ(Count(g_procedureSaw, kMsgSysKeyDown, 9), 0);
    EXPECT_EQ(Count(g_procedureSaw, kMsgSysKeyUp, 9), 0);
    EXPECT_EQ(Count(g_procedureSaw, kMsgSysKeyDown, 27), 0);
    EXPECT_EQ(Count(g_keyHandlerSaw, kMsgKeyDown, 17), 1);
    EXPECT_EQ(Count(g_keyHandlerSaw, kMsgKeyDown, 27), 1) << "only Esc alone";
    EXPECT_EQ(Count(g_keyHandlerSaw, kMsgKeyDown, 9), 1) << "only Tab alone";
    EXPECT_EQ(Count(g_keyHandlerSaw, kMsgSysKeyDown, 'A'), 1);
}

TEST_F(HostPumpTest, WithoutTheSystemKeyBlockerTheCombinationsComeThrough) {
    ASSERT_EQ(InstallSystemKeyBlocker(), 1);
    RemoveSystemKeyBlocker();
    g_atFrame1 = PushSystemKeys;
    g_quitAtFrame = 3;
    RunMainLoop();
    EXPECT_EQ(Count(g_keyHandlerSaw, kMsgSysKeyDown, 9), 1);
    EXPECT_EQ(Count(g_keyHandlerSaw, kMsgSysKeyDown, 27), 1);
    EXPECT_EQ(Count(g_keyHandlerSaw, kMsgKeyDown, 27), 2) << "Ctrl+Esc and Esc";
    EXPECT_EQ(Count(g_keyHandlerSaw, kMsgKeyDown, 9), 1);
}

// What a frame saw of Esc and of the left button, and the frame's tail as
// the render step and the shell take it.
std::vector<int> g_escPressedAt;
std::vector<int> g_escReleasedAt;
std::vector<int> g_leftClickAt;
void InputReadingFrame() {
    CountingFrame();
    if (IsKeyPressed(27)) g_escPressedAt.push_back(g_frames);
    if (IsKeyReleased(27)) g_escReleasedAt.push_back(g_frames);
    if (GetLeftClick(nullptr, nullptr, nullptr)) g_leftClickAt.push_back(g_frames);
    TheSceneAppCalls().snapshotKeyboard();
    TheSceneAppCalls().snapshotMouse();
}

void PushLeftClick() {
    for (bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = 100;
        e.button.y = 120;
        e.button.windowID = MainWindowId();
        SDL_PushEvent(&e);
    }
}

// Input the pump takes reaches the next frame exactly once, however the
// frame ends (its tail snapshots must not roll the tables a second time).
TEST_F(HostPumpTest, AKeyAndAClickFromThePumpAreSeenOnceByTheFramesAfterIt) {
    g_escPressedAt.clear();
    g_escReleasedAt.clear();
    g_leftClickAt.clear();
    // Fresh hooks and tables, as at the program's start (the keys of the
    // tests before are still down in them).
    while (KeyboardHookInstalled()) RemoveKeyboardHook();
    while (MouseHookInstalled()) RemoveMouseHook();
    KeyboardReader keys;
    MouseReader mouse;
    ASSERT_TRUE(KeyboardHookInstalled());
    ASSERT_TRUE(MouseHookInstalled());
    App.frameFunction = InputReadingFrame;
    g_atFrame1 = [] {
        PushKey(SDL_SCANCODE_ESCAPE, true, KMOD_NONE);
        PushLeftClick();
    };
    g_atFrame3 = [] { PushKey(SDL_SCANCODE_ESCAPE, false, KMOD_NONE); };
    g_quitAtFrame = 7;
    RunMainLoop();
    EXPECT_EQ(g_escPressedAt, std::vector<int>{2}) << "pressed in the frame after the pump took it";
    EXPECT_EQ(g_escReleasedAt, (std::vector<int>{4, 5})) << "released as it went up and again in the next";
    EXPECT_EQ(g_leftClickAt, std::vector<int>{3}) << "the click of the pump, after the next snapshot";
}

// A run's script: its key goes down where the pump's keys do, so the frame
// sees it pressed once (and its release the frame after).
TEST_F(HostPumpTest, AScriptedKeyIsPressedInItsFrame) {
    g_escPressedAt.clear();
    g_escReleasedAt.clear();
    g_leftClickAt.clear();
    // Fresh hooks and tables, as at the program's start (the keys of the
    // tests before are still down in them).
    while (KeyboardHookInstalled()) RemoveKeyboardHook();
    while (MouseHookInstalled()) RemoveMouseHook();
    KeyboardReader keys;
    MouseReader mouse;
    ASSERT_TRUE(KeyboardHookInstalled());
    ASSERT_TRUE(MouseHookInstalled());
    const std::string script = dir_ + "/keys.run";
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("2 key 27\n2 click 100 120\n6 quit\n", f);
    std::fclose(f);
    StopRunInstruments();  // the frame count of the passes of the tests before
    ASSERT_EQ(setenv("VELMORA_INPUT_SCRIPT", script.c_str(), 1), 0);
    const bool started = StartRunInstruments();
    unsetenv("VELMORA_INPUT_SCRIPT");
    ASSERT_TRUE(started);
    App.frameFunction = InputReadingFrame;
    RunMainLoop();
    StopRunInstruments();
    EXPECT_EQ(g_frames, 6) << "the script's quit at its frame 6";
    // Script frame 2 is the third pass (frames count from 1 here).
    EXPECT_EQ(g_escPressedAt, std::vector<int>{3});
    EXPECT_EQ(g_escReleasedAt, (std::vector<int>{4, 5}));
    EXPECT_EQ(g_leftClickAt, std::vector<int>{4});
}

// The whole program, started as a player starts it, on SDL's dummy video
// driver with the real display framework: the desktop's close request and
// Alt+Tab arrive while the front end runs; the window stays and the game
// goes on; the terminate signal then ends it through the orderly shutdown
// with exit code 0.
int g_passes = 0;
void (*g_realKeyboardSnapshot)() = nullptr;
void CountPassThenSnapshot() {
    ++g_passes;
    if (g_passes == 1) {
        PushKey(SDL_SCANCODE_TAB, true, KMOD_LALT);
        PushKey(SDL_SCANCODE_TAB, false, KMOD_LALT);
        PushClose();
        PushKey(SDL_SCANCODE_TAB, true, KMOD_NONE);
    }
    if (g_passes == 4) {
        EXPECT_TRUE(CurrentWindowSystem().WindowExists(App.mainWindow)) << "the close request left the window";
        EXPECT_EQ(App.quit, 0);
        raise(SIGTERM);
    }
    if (g_passes > 50) CurrentWindowSystem().PostQuitMessage(99);
    g_realKeyboardSnapshot();
}

int RecordThenDisplayHook(int* stop, int64_t* result, WindowHandle window, uint32_t message, uint64_t wParam,
                          int64_t lParam) {
    g_procedureSaw.push_back(HostMessage{window, message, wParam, lParam});
    return DisplayWindowHook(stop, result, window, message, wParam, lParam);
}

class ProgramOnSdlTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        g_procedureSaw.clear();
        g_passes = 0;
        g_sessionShutdowns = 0;
        sdl_ = CreateSdlWindowSystem();
        if (!sdl_) GTEST_SKIP() << "SDL video cannot start here";
        SetWindowSystem(sdl_.get());
        // The real display, input and sound services, with two witnesses.
        ResetAppPorts();
        g_realKeyboardSnapshot = Ports().snapshotKeyboard;
        Ports().snapshotKeyboard = CountPassThenSnapshot;
        Ports().displayWindowHook = RecordThenDisplayHook;
        Ports().shutdownGameSession = [] { ++g_sessionShutdowns; };
        HostResetAsyncKeys();
        const std::string rdata = dir_ + "/rdata";
        ASSERT_EQ(mkdir(rdata.c_str(), 0755), 0);
        ASSERT_TRUE(WriteStartUpData(rdata));
        ASSERT_NE(getcwd(here_, sizeof here_), nullptr);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        system_.currentDirectory = dir_;
    }
    void TearDown() override {
        if (sdl_) {
            EXPECT_EQ(chdir(here_), 0);
            ReleaseAppObjects();
            if (App.mainWindow) sdl_->DestroyWindow(App.mainWindow);
            SetWindowSystem(nullptr);
            sdl_.reset();
        }
        HostResetAsyncKeys();
        AppTest::TearDown();
    }

    std::unique_ptr<HostWindowSystem> sdl_;
    char here_[4096] = {};
};

TEST_F(ProgramOnSdlTest, CloseRequestAndAltTabLeaveTheGameRunningTheTerminateSignalEndsIt) {
    EXPECT_EQ(WinMain(0, "nointro syskeys"), 0);
    EXPECT_EQ(g_passes, 4) << "the loop went on after the close request and ended on the signal";
    EXPECT_EQ(App.quit, 1);
    EXPECT_EQ(g_sessionShutdowns, 1) << "ShutdownApp ran once";
    EXPECT_EQ(Count(g_procedureSaw, kMsgClose, 0), 1);
    EXPECT_EQ(Count(g_procedureSaw, kMsgSysKeyDown, 9), 0) << "Alt+Tab was swallowed";
    EXPECT_EQ(Count(g_procedureSaw, kMsgSysKeyUp, 9), 0);
    EXPECT_EQ(Count(g_procedureSaw, kMsgKeyDown, 9), 1) << "Tab alone came through";
    EXPECT_TRUE(boxes_.empty()) << boxes_.front().text;
}

}  // namespace
}  // namespace velmora
