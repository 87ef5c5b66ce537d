// The SDL window system's pump on SDL's dummy video driver: events pushed
// into SDL's queue come out as the main window's messages.
#include "host/system/sdl_window_system.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <string>
#include <vector>

#include "host/input/host_keyboard.h"
#include "host/input/host_mouse.h"
#include "host/system/sdl_main_window.h"
#include "support/scoped_env.h"

namespace velmora {
namespace {

std::vector<HostMessage> g_sent;
// What the procedure answers to a moving message: hold the window at (0, 0).
bool g_holdPlace = false;
// What it answers to a get-min-max-info message: the largest size (0: none).
int g_maxWidth = 0;
int g_maxHeight = 0;

int64_t Procedure(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam) {
    g_sent.push_back(HostMessage{window, message, wParam, lParam});
    if (message == kMsgMoving && g_holdPlace) {
        auto* rect = reinterpret_cast<WindowRect*>(lParam);
        const int32_t width = rect->right - rect->left, height = rect->bottom - rect->top;
        *rect = WindowRect{0, 0, width, height};
        return 1;
    }
    if (message == kMsgGetMinMaxInfo && g_maxWidth > 0) {
        auto* limits = reinterpret_cast<MinMaxInfo*>(lParam);
        limits->maxSizeX = limits->maxTrackSizeX = g_maxWidth;
        limits->maxSizeY = limits->maxTrackSizeY = g_maxHeight;
    }
    return 0;
}

class SdlWindowSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_sent.clear();
        g_holdPlace = false;
        g_maxWidth = g_maxHeight = 0;
        windows_ = CreateSdlWindowSystem();
        if (!windows_) GTEST_SKIP() << "SDL video cannot start here";
        window_ = windows_->CreateMainWindow("Velmora", 640, 480, false, Procedure);
        ASSERT_NE(window_, 0u);
        Drain();
    }
    void TearDown() override {
        if (HostMouseDeviceExists()) HostMouseDeviceRelease();
        if (windows_ && window_) windows_->DestroyWindow(window_);
        windows_.reset();
    }

    void PushWindowEvent(Uint8 event, int data1, int data2) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.data1 = data1;
        e.window.data2 = data2;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    std::vector<HostMessage> Drain() {
        std::vector<HostMessage> out;
        HostMessage m;
        while (windows_->PeekMessage(&m)) out.push_back(m);
        return out;
    }
    static bool Has(const std::vector<HostMessage>& messages, uint32_t message) {
        for (const HostMessage& m : messages)
            if (m.message == message) return true;
        return false;
    }

    std::unique_ptr<HostWindowSystem> windows_;
    WindowHandle window_ = 0;
};

TEST_F(SdlWindowSystemTest, AMoveIsOfferedToTheProcedureWhichMayHoldTheWindow) {
    PushWindowEvent(SDL_WINDOWEVENT_MOVED, 40, 30);
    std::vector<HostMessage> got = Drain();
    ASSERT_FALSE(g_sent.empty());
    EXPECT_EQ(g_sent[0].message, kMsgMoving);
    EXPECT_TRUE(Has(got, kMsgMove)) << "an accepted move is announced";
    int x = -1, y = -1;
    windows_->ClientOrigin(window_, &x, &y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 30);

    g_sent.clear();
    g_holdPlace = true;
    PushWindowEvent(SDL_WINDOWEVENT_MOVED, 200, 100);
    got = Drain();
    ASSERT_FALSE(g_sent.empty());
    EXPECT_EQ(g_sent[0].message, kMsgMoving);
    EXPECT_FALSE(Has(got, kMsgMove)) << "a held window did not move";
    windows_->ClientOrigin(window_, &x, &y);
    EXPECT_EQ(x, 40) << "the place before the refused move";
    EXPECT_EQ(y, 30);
}

TEST_F(SdlWindowSystemTest, AResizeAsksTheProcedureForTheLargestSize) {
    g_maxWidth = 320;
    g_maxHeight = 200;
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480);
    std::vector<HostMessage> got = Drain();
    ASSERT_FALSE(g_sent.empty());
    EXPECT_EQ(g_sent[0].message, kMsgGetMinMaxInfo);
    EXPECT_TRUE(Has(got, kMsgSize));
    int width = 0, height = 0;
    windows_->ClientSize(window_, &width, &height);
    EXPECT_LE(width, 320) << "the window was brought within the procedure's limit";
    EXPECT_LE(height, 200);
}

TEST_F(SdlWindowSystemTest, WhileTheMouseDeviceIsTakenButtonsComeOnlyFromIt) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.clicks = 1;
    ASSERT_EQ(SDL_PushEvent(&down), 1);
    EXPECT_TRUE(Has(Drain(), kMsgLButtonDown)) << "without the device the window reports the click";

    ASSERT_TRUE(HostMouseDeviceCreate());
    ASSERT_TRUE(HostMouseDeviceAcquire());
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    ASSERT_EQ(SDL_PushEvent(&up), 1);
    ASSERT_EQ(SDL_PushEvent(&down), 1);
    std::vector<HostMessage> got = Drain();
    EXPECT_FALSE(Has(got, kMsgLButtonUp));
    EXPECT_FALSE(Has(got, kMsgLButtonDown));
    HostMouseDeviceState state;
    ASSERT_TRUE(HostMouseDeviceGetState(&state));
    EXPECT_NE(state.buttons[0], 0) << "the device saw the press";
}

// What the input hooks were handed: the messages and their points.
std::vector<uint32_t> g_pressesHooked;
void RecordPressHook(int, uint32_t message, int32_t, int32_t) { g_pressesHooked.push_back(message); }

// A press on the next screen's button under half a second after the click
// that opened that screen, a stretch away from it, is a press of its own,
// to the window and to the input hooks alike, whatever run SDL counted it
// in (SDL takes presses up to 32 pixels apart for one run); a second press
// on the same spot is the run's double click.
TEST_F(SdlWindowSystemTest, OnlyASecondPressOnTheSameSpotIsADoubleClick) {
    g_pressesHooked.clear();
    const uintptr_t hook = InstallHostMouseHook(&RecordPressHook);
    ASSERT_NE(hook, 0u);
    auto press = [](int x, int y, Uint8 clicks, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = clicks;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    };
    auto presses = [](const std::vector<HostMessage>& got) {
        std::vector<uint32_t> out;
        for (const HostMessage& m : got)
            if (m.message == kMsgLButtonDown || m.message == kMsgLButtonDblClk) out.push_back(m.message);
        return out;
    };
    // END GAME's click, then PLAY's at once, 17 and 20 pixels away (SDL
    // counts it the run's second).
    press(177, 405, 1, true);
    press(177, 405, 1, false);
    press(160, 425, 2, true);
    press(160, 425, 2, false);
    std::vector<HostMessage> got = Drain();
    EXPECT_EQ(presses(got), (std::vector<uint32_t>{kMsgLButtonDown, kMsgLButtonDown}));
    EXPECT_EQ(g_pressesHooked, (std::vector<uint32_t>{kHostLeftDown, kHostLeftUp, kHostLeftDown, kHostLeftUp}));
    // The same button pressed again a pixel off: a double click; a third
    // press on the spot starts the next pair with a plain press.
    g_pressesHooked.clear();
    press(161, 426, 1, true);
    press(161, 426, 1, false);
    press(161, 426, 1, true);
    got = Drain();
    EXPECT_EQ(presses(got), (std::vector<uint32_t>{kMsgLButtonDblClk, kMsgLButtonDown}));
    EXPECT_EQ(g_pressesHooked, (std::vector<uint32_t>{kHostLeftDoubleClick, kHostLeftUp, kHostLeftDown}));
    EXPECT_TRUE(RemoveHostMouseHook(hook));
}

TEST_F(SdlWindowSystemTest, TheMainWindowIsAPopUpWindowAtTheTopLeftCorner) {
    SDL_Window* sdl = HostSdlMainWindow();
    ASSERT_NE(sdl, nullptr);
    EXPECT_NE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_BORDERLESS, 0u) << "no frame or title bar in a window";
    int x = -1, y = -1;
    SDL_GetWindowPosition(sdl, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    int width = 0, height = 0;
    windows_->ClientSize(window_, &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
}

TEST_F(SdlWindowSystemTest, ACloseRequestIsOnlyTheWindowsCloseMessage) {
    // SDL itself would end the program when the last window is asked to
    // close; the window system has it leave that to the window.
    EXPECT_FALSE(SDL_GetHintBoolean(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, SDL_TRUE));
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(HostSdlMainWindow());
    ASSERT_EQ(SDL_PushEvent(&close), 1);
    std::vector<HostMessage> got = Drain();
    EXPECT_TRUE(Has(got, kMsgClose));
    EXPECT_FALSE(Has(got, kMsgQuit));
    EXPECT_TRUE(windows_->WindowExists(window_));
}

TEST_F(SdlWindowSystemTest, TheTerminateSignalBecomesTheQuitMessage) {
    struct sigaction current {};
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &current), 0);
    // Without SDL's handler the signal would end this test program.
    ASSERT_NE(current.sa_handler, SIG_DFL) << "SDL did not take the terminate signal";
    ASSERT_EQ(raise(SIGTERM), 0);
    EXPECT_TRUE(Has(Drain(), kMsgQuit));
}

// Swallows Tab whatever the modifiers; counts the keys it was shown.
int g_filtered = 0;
int SwallowTabCheckingKeyData(int code, uint32_t virtualKey, uint32_t keyData) {
    ++g_filtered;
    EXPECT_EQ(code, 0);
    EXPECT_EQ(keyData & 0xFFu, 1u) << "a key information word";
    return virtualKey == 9 ? 1 : 0;
}

void PushKey(SDL_Scancode scancode, bool down, Uint16 mod) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    e.key.keysym.mod = mod;
    e.key.windowID = SDL_GetWindowID(HostSdlMainWindow());
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

TEST_F(SdlWindowSystemTest, ASwallowedKeyReachesNeitherTheKeyTablesNorTheWindow) {
    HostResetAsyncKeys();
    g_filtered = 0;
    windows_->SetKeyFilter(SwallowTabCheckingKeyData);
    PushKey(SDL_SCANCODE_TAB, true, KMOD_LALT);
    PushKey(SDL_SCANCODE_ESCAPE, true, KMOD_NONE);
    std::vector<HostMessage> got = Drain();
    EXPECT_EQ(g_filtered, 2);
    EXPECT_FALSE(HostAsyncKeyDown(9)) << "the keyboard device never saw the swallowed key";
    EXPECT_TRUE(HostAsyncKeyDown(27));
    for (const HostMessage& m : got) EXPECT_NE(m.wParam, 9u) << "message " << m.message;
    EXPECT_TRUE(Has(got, kMsgKeyDown)) << "the other key came through";

    windows_->SetKeyFilter(nullptr);
    PushKey(SDL_SCANCODE_TAB, true, KMOD_LALT);
    got = Drain();
    EXPECT_TRUE(HostAsyncKeyDown(9));
    EXPECT_TRUE(Has(got, kMsgSysKeyDown));
    HostResetAsyncKeys();
}

// A display that cannot be reached, and no driver named: SDL would draw in
// its offscreen stand-in, unseen; the window system says there is none.
TEST(SdlWindowSystemStart, AnUnreachableDisplayIsNoDisplay) {
    ScopedEnv env;
    env.Set("SDL_VIDEODRIVER", nullptr);
    env.Set("WAYLAND_DISPLAY", nullptr);
    env.Set("DISPLAY", ":velmora-unreachable");
    // No desktop bus: for a display without one the bus library would
    // start one through the display, and keep what it read of its answer.
    env.Set("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    std::unique_ptr<HostWindowSystem> windows = CreateSdlWindowSystem();
    const std::string error = SDL_GetError();
    EXPECT_EQ(windows, nullptr) << "SDL started on " << (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?");
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "video left started without a display";
    EXPECT_NE(error.find(":velmora-unreachable"), std::string::npos) << error;
    windows.reset();
    SDL_Quit();
}

}  // namespace
}  // namespace velmora
