// The SDL presenter drawing in the program's main window as the program
// starts: the window system makes the window and shows it, the presenter
// shows the first pictures in it, windowed and in full screen. The native
// window must stay the one the window system made: a renderer that needs
// another kind of window has SDL hide and destroy it and make a new one,
// which a player sees as the window vanishing and coming back.
//
// Run on SDL's offscreen video driver (which has OpenGL through EGL where
// Mesa is installed) and on its dummy one (no OpenGL at all). Both stand
// for a display: the driver is named through SDL's hint, not its variable,
// which the host takes for a headless run.
#include <SDL.h>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_LEAK_CHECK 1
#endif
#endif
#ifdef VELMORA_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/display/argb_conversion.h"
#include "host/display/display_core.h"
#include "host/display/display_device.h"
#include "host/system/host_window.h"
#include "host/system/message_pump_pass.h"
#include "host/system/sdl_main_window.h"
#include "host/system/sdl_window_system.h"
#include "support/scoped_env.h"

namespace velmora {
namespace {

int64_t Procedure(WindowHandle, uint32_t, uint64_t, int64_t) { return 0; }

// What the window system said of each window, by SDL window id.
struct WindowEvents {
    std::vector<Uint32> hidden;  // the ids of windows hidden
    std::vector<Uint32> shown;
    std::vector<Uint32> closed;
};

int Watch(void* user, SDL_Event* event) {
    auto* seen = static_cast<WindowEvents*>(user);
    if (event->type != SDL_WINDOWEVENT) return 0;
    if (event->window.event == SDL_WINDOWEVENT_HIDDEN) seen->hidden.push_back(event->window.windowID);
    if (event->window.event == SDL_WINDOWEVENT_SHOWN) seen->shown.push_back(event->window.windowID);
    if (event->window.event == SDL_WINDOWEVENT_CLOSE) seen->closed.push_back(event->window.windowID);
    return 0;
}

class SdlPresenterWindow : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
#ifdef VELMORA_LEAK_CHECK
        // Mesa's GL drivers, which SDL loads for an OpenGL window and
        // unloads at its end, leave their start's allocations behind; the
        // dummy driver runs the same code without them, leak checked.
        if (std::string(GetParam()) == "offscreen") {
            __lsan_disable();
            leakCheckOff_ = true;
        }
#endif
        // A display for the host; SDL's driver by its hint (set anew for
        // each test: the window system's end clears SDL's hints).
        env_.Set("VELMORA_HEADLESS", "0");
        env_.Set("SDL_VIDEODRIVER", nullptr);
        env_.Set("WAYLAND_DISPLAY", "velmora-presenter-test");
        env_.Set("VELMORA_NO_PACING", "1");
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, GetParam(), SDL_HINT_OVERRIDE);
        windows_ = CreateSdlWindowSystem();
        ASSERT_NE(windows_, nullptr) << SDL_GetError();
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), GetParam());
        // Whether there is a display is decided once in a process: CTest
        // runs this suite in a process of its own.
        if (DisplayIsHeadless()) GTEST_SKIP() << "an earlier suite of this process found no display";
        SDL_AddEventWatch(&Watch, &seen_);
        pixels_.assign(size_t(kWidth) * kHeight, 0);
        for (int32_t i = 0; i < kWidth * kHeight; ++i) pixels_[size_t(i)] = uint16_t(i * 2654435761u >> 16);
        front_.pixels = reinterpret_cast<uint8_t*>(pixels_.data());
        front_.pitch = kWidth * 2;
        front_.width = kWidth;
        front_.height = kHeight;
        front_.format = PixelFormatRgb565();
    }
    void TearDown() override {
        presenter_.reset();
        if (windows_ && window_) windows_->DestroyWindow(window_);
        SDL_DelEventWatch(&Watch, &seen_);
        windows_.reset();
#ifdef VELMORA_LEAK_CHECK
        if (leakCheckOff_) __lsan_enable();
#endif
    }

    // Some frames, as the program's start shows them: windowed copies, then
    // flips.
    void ShowFrames(bool windowed) {
        for (int frame = 0; frame < 4; ++frame) {
            pixels_[size_t(frame)] ^= 0xFFFFu;
            if (frame < 2)
                presenter_->Present(front_, nullptr, windowed);
            else
                presenter_->PresentFlip(front_, nullptr, windowed, true);
            SDL_PumpEvents();
        }
    }

    // The window system's main window, shown, and a presenter.
    void StartAsTheProgramDoes() {
        window_ = windows_->CreateMainWindow("Velmora", kWidth, kHeight, false, &Procedure);
        ASSERT_NE(window_, 0u);
        windows_->Show(window_);
        SDL_PumpEvents();
        mainId_ = SDL_GetWindowID(HostSdlMainWindow());
        presenter_ = CreateSdlPresenter();
        ASSERT_NE(presenter_, nullptr) << "the host took the test's display for none";
    }

    static constexpr int32_t kWidth = 640;
    static constexpr int32_t kHeight = 480;
    ScopedEnv env_;
    std::unique_ptr<HostWindowSystem> windows_;
    WindowHandle window_ = 0;
    Uint32 mainId_ = 0;
    std::unique_ptr<FramePresenter> presenter_;
    std::vector<uint16_t> pixels_;
    SurfaceView front_;
    WindowEvents seen_;
    bool leakCheckOff_ = false;
};

TEST_P(SdlPresenterWindow, TheMainWindowStaysFromItsFirstPictureOnWindowedAndInFullScreen) {
    StartAsTheProgramDoes();
    if (HasFatalFailure()) return;
    ShowFrames(true);
    SDL_Window* main = HostSdlMainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_NE(SDL_GetRenderer(main), nullptr) << "the presenter draws in the program's window, not one of its own";
    EXPECT_EQ(seen_.hidden, std::vector<Uint32>{}) << "a window went while the first pictures were shown";
    EXPECT_EQ(seen_.shown, std::vector<Uint32>{mainId_}) << "the main window was shown once, and no other";

    presenter_->SetFullscreen(true);
    ShowFrames(false);
    EXPECT_NE(SDL_GetWindowFlags(main) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    presenter_->SetFullscreen(false);
    ShowFrames(true);
    EXPECT_EQ(seen_.hidden, std::vector<Uint32>{}) << "a window went in or out of full screen";
    EXPECT_EQ(seen_.shown, std::vector<Uint32>{mainId_});
    EXPECT_EQ(seen_.closed, std::vector<Uint32>{});
    EXPECT_EQ(HostSdlMainWindow(), main);
    EXPECT_NE(SDL_GetWindowFlags(main) & SDL_WINDOW_SHOWN, 0u);
}

// A display made again in full screen (the game's end: the old mode
// restored, its device gone, a new device and mode) behind the black
// backing window: the main window covers the screen all along, and SDL is
// given no cause to put the pointer back where it last saw it (that undid
// the player's moves made during the change). Once the cover goes, a
// display that asks for no full screen has the window back at its place.
TEST_P(SdlPresenterWindow, ADisplayMadeAgainBehindTheCoverKeepsTheScreenCoveredAndThePointerWhereItIs) {
    StartAsTheProgramDoes();
    if (HasFatalFailure()) return;
    SDL_Window* main = HostSdlMainWindow();
    presenter_->SetFullscreen(true);
    ShowFrames(false);
    int coverWidth = 0, coverHeight = 0;
    SDL_GetWindowSize(main, &coverWidth, &coverHeight);
    ASSERT_NE(SDL_GetWindowFlags(main) & SDL_WINDOW_FULLSCREEN, 0u);
    SDL_WarpMouseInWindow(main, 100, 80);
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_MOUSEMOTION);
    const auto covering = [&](const char* when) {
        int width = 0, height = 0;
        SDL_GetWindowSize(main, &width, &height);
        EXPECT_NE(SDL_GetWindowFlags(main) & SDL_WINDOW_FULLSCREEN, 0u) << when;
        EXPECT_EQ(width, coverWidth) << when;
        EXPECT_EQ(height, coverHeight) << when;
    };

    windows_->CoverScreen(window_, true);
    presenter_->SetFullscreen(false);  // the old mode restored
    covering("the old mode restored");
    presenter_.reset();  // the old device gone
    covering("the old device gone");
    presenter_ = CreateSdlPresenter();
    presenter_->SetFullscreen(true);
    ShowFrames(false);
    windows_->CoverScreen(window_, false);
    covering("the new mode shown");
    SDL_PumpEvents();
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION), 0)
        << "the pointer was moved by the display change";

    // The cover gone while the display asks for no full screen (a mode
    // that could not be made).
    windows_->CoverScreen(window_, true);
    presenter_->SetFullscreen(false);
    covering("the mode restored under the cover");
    windows_->CoverScreen(window_, false);
    int width = 0, height = 0;
    SDL_GetWindowSize(main, &width, &height);
    EXPECT_EQ(SDL_GetWindowFlags(main) & SDL_WINDOW_FULLSCREEN, 0u) << "the cover went, the window stayed over the screen";
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
}

// A display made again while the one before still lives (the game's, kept
// by its textures until the renderer is made anew, while the career's film
// after the game plays on the new one): the window takes one renderer, and
// the picture of the presenter that shows it now is what the screen shows,
// full screen and windowed, then the old one's again when it shows one.
TEST_P(SdlPresenterWindow, APresenterShowsItsPicturesWhileThePresenterBeforeItStillLives) {
    StartAsTheProgramDoes();
    if (HasFatalFailure()) return;
    SDL_Window* main = HostSdlMainWindow();
    ASSERT_NE(main, nullptr);
    // A picture of one colour, and the colour the screen shows in its middle.
    std::vector<uint16_t> plain(size_t(kWidth) * kHeight);
    SurfaceView picture = front_;
    picture.pixels = reinterpret_cast<uint8_t*>(plain.data());
    const auto show = [&](FramePresenter& presenter, uint16_t colour, bool windowed) {
        std::fill(plain.begin(), plain.end(), colour);
        presenter.PresentFlip(picture, nullptr, windowed, true);
        SDL_PumpEvents();
    };
    const auto middle = [&]() -> uint32_t {
        SDL_Renderer* renderer = SDL_GetRenderer(main);
        if (!renderer) return 0;
        int width = 0, height = 0;
        SDL_GetWindowSize(main, &width, &height);
        std::vector<uint32_t> shown(size_t(width) * size_t(height));
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shown.data(), width * 4) != 0) return 0;
        return shown[size_t(height / 2) * size_t(width) + size_t(width / 2)] & 0xFFFFFFu;
    };
    const uint16_t gameColour = 0xF800, filmColour = 0x07E0, gameAgain = 0x001F;
    const uint32_t gameArgb = PixelToArgb(front_.format, gameColour) & 0xFFFFFFu;
    const uint32_t filmArgb = PixelToArgb(front_.format, filmColour) & 0xFFFFFFu;
    const uint32_t againArgb = PixelToArgb(front_.format, gameAgain) & 0xFFFFFFu;
    for (const bool windowed : {false, true}) {
        SCOPED_TRACE(windowed ? "windowed" : "full screen");
        presenter_->SetFullscreen(!windowed);
        show(*presenter_, gameColour, windowed);
        ASSERT_EQ(middle(), gameArgb) << "the first display's picture";
        std::unique_ptr<FramePresenter> next = CreateSdlPresenter();
        ASSERT_NE(next, nullptr);
        next->SetFullscreen(!windowed);
        for (int frame = 0; frame < 3; ++frame) {
            show(*next, filmColour, windowed);
            EXPECT_EQ(middle(), filmArgb) << "the second display's picture " << frame;
        }
        show(*presenter_, gameAgain, windowed);
        EXPECT_EQ(middle(), againArgb) << "the first display's picture again";
        next.reset();
        show(*presenter_, gameColour, windowed);
        EXPECT_EQ(middle(), gameArgb) << "the first display's picture once the second has gone";
    }
    EXPECT_EQ(HostSdlMainWindow(), main);
    EXPECT_EQ(seen_.hidden, std::vector<Uint32>{}) << "the window went";
}

TEST_P(SdlPresenterWindow, AWindowOfThePresentersOwnStaysToo) {
    // Without the program's window the presenter opens one itself.
    presenter_ = CreateSdlPresenter();
    ASSERT_NE(presenter_, nullptr);
    ShowFrames(true);
    ASSERT_EQ(seen_.shown.size(), 1u) << "the presenter's window was shown once";
    SDL_Window* own = SDL_GetWindowFromID(seen_.shown[0]);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(SDL_GetRenderer(own), nullptr);
    presenter_->SetFullscreen(true);
    ShowFrames(false);
    EXPECT_EQ(seen_.hidden, std::vector<Uint32>{}) << "the presenter's window went";
    EXPECT_EQ(seen_.shown.size(), 1u);
}

// Where the renderer keeps its frame between pictures (SDL's software
// renderer, as under a virtual X server), a picture that changed a few rows
// has only those copied to the screen. Each picture the screen then shows
// must still be the whole of it: full screen at the display's own size,
// windowed with the window partly off the desktop (the picture lands away
// from the frame's corner), rows changed at the top and bottom together,
// one row, none, all of them, and a picture shown after the screen was
// lost. Read back from the renderer's frame after each present.
TEST_P(SdlPresenterWindow, EachPictureIsShownWholeWhenOnlyTheRowsItChangedAreCopied) {
    StartAsTheProgramDoes();
    if (HasFatalFailure()) return;
    SDL_Window* main = HostSdlMainWindow();
    ASSERT_NE(main, nullptr);
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0) << SDL_GetError();

    std::vector<uint16_t> pixels;
    SurfaceView front;
    uint32_t seed = 7;
    const auto scribble = [&](int32_t first, int32_t end) {
        for (int32_t y = first; y < end; ++y)
            for (int32_t x = 0; x < front.width; ++x) {
                seed = seed * 1103515245u + 12345u;
                pixels[size_t(y) * size_t(front.width) + size_t(x)] = uint16_t(seed >> 16);
            }
    };
    const auto use = [&](int32_t width, int32_t height) {
        pixels.assign(size_t(width) * size_t(height), 0);
        front = SurfaceView{reinterpret_cast<uint8_t*>(pixels.data()), width * 2, width, height, PixelFormatRgb565()};
        scribble(0, height);
    };
    // The frame, read back, against the picture: the window's pixel (x, y)
    // shows the front's (x + dx, y + dy), black outside it.
    const auto expectShown = [&](int dx, int dy, const char* what) {
        SDL_Renderer* renderer = SDL_GetRenderer(main);
        ASSERT_NE(renderer, nullptr);
        SDL_RendererInfo info{};
        ASSERT_EQ(SDL_GetRendererInfo(renderer, &info), 0);
        if (!(info.flags & SDL_RENDERER_SOFTWARE)) GTEST_SKIP() << "the renderer's frame is not kept: " << info.name;
        int width = 0, height = 0;
        SDL_GetWindowSize(main, &width, &height);
        std::vector<uint32_t> shown(size_t(width) * size_t(height));
        ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shown.data(), width * 4), 0)
            << SDL_GetError();
        int wrong = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int fx = x + dx, fy = y + dy;
                const bool inside = fx >= 0 && fy >= 0 && fx < front.width && fy < front.height;
                const uint32_t want =
                    inside ? PixelToArgb(front.format, pixels[size_t(fy) * size_t(front.width) + size_t(fx)]) : 0;
                if ((shown[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFFu) == (want & 0xFFFFFFu)) continue;
                if (wrong++ == 0) firstX = x, firstY = y;
            }
        EXPECT_EQ(wrong, 0) << what << ": first wrong pixel at " << firstX << ", " << firstY;
    };
    // The pictures each way shows: a change of `rows` (first, end pairs),
    // then the present.
    struct Change {
        std::vector<std::pair<int32_t, int32_t>> rows;
        const char* what;
    };
    const auto play = [&](const std::vector<Change>& changes, bool windowed, int dx, int dy) {
        for (const Change& change : changes) {
            for (const auto& [first, end] : change.rows) scribble(first, std::min(end, front.height));
            if (windowed)
                presenter_->Present(front, nullptr, true);
            else
                presenter_->PresentFlip(front, nullptr, false, true);
            SDL_PumpEvents();
            expectShown(dx, dy, change.what);
            if (HasFatalFailure() || IsSkipped()) return;
        }
    };

    // Full screen, the picture at the display's size: shown unscaled.
    presenter_->SetFullscreen(true);
    use(display.w, display.h);
    const int32_t h = display.h;
    const std::vector<Change> changes = {
        {{}, "the first picture"},
        {{{3, 9}, {h - 5, h}}, "rows at the top and the bottom"},
        {{{h / 2, h / 2 + 1}}, "one row"},
        {{}, "nothing changed"},
        {{{0, h}}, "every row"},
        {{{h - 1, h}}, "the last row"},
    };
    play(changes, false, 0, 0);
    if (HasFatalFailure() || IsSkipped()) return;

    // Windowed: the front stands for the desktop, the window shows what is
    // under it, here from 30, 20 on (the window's corner off the desktop).
    presenter_->SetFullscreen(false);
    SDL_SetWindowPosition(main, -30, -20);
    SDL_PumpEvents();
    int x = 0, y = 0;
    SDL_GetWindowPosition(main, &x, &y);
    use(kWidth, kHeight);
    const std::vector<Change> windowed = {
        {{}, "the first windowed picture"},
        {{{0, 2}, {kHeight - 40, kHeight - 38}}, "windowed: rows at the top and the bottom"},
        {{{100, 101}}, "windowed: one row"},
        {{{0, kHeight}}, "windowed: every row"},
    };
    play(windowed, true, x, y);
    if (HasFatalFailure() || IsSkipped()) return;

    // Paced, the copies of one pass of the loop make one picture, shown at
    // the refresh: the rows of both copies.
    env_.Set("VELMORA_NO_PACING", nullptr);
    RunMessagePumpPassHook();  // a refresh begins
    scribble(10, 20);
    presenter_->Present(front, nullptr, true);
    scribble(200, 210);
    presenter_->Present(front, nullptr, true);
    RunMessagePumpPassHook();
    env_.Set("VELMORA_NO_PACING", "1");
    SDL_PumpEvents();
    expectShown(x, y, "windowed: two copies of one pass");
    if (HasFatalFailure()) return;

    // A lost screen (the window uncovered, its pixels gone): the next
    // picture is drawn whole, not only its changed rows.
    SDL_Surface* frame = SDL_GetWindowSurface(main);
    ASSERT_NE(frame, nullptr) << SDL_GetError();
    SDL_FillRect(frame, nullptr, SDL_MapRGB(frame->format, 0x12, 0x34, 0x56));
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(main);
    SDL_PushEvent(&exposed);
    play({{{{50, 52}}, "windowed: rows changed after the screen was lost"}}, true, x, y);
}

INSTANTIATE_TEST_SUITE_P(VideoDrivers, SdlPresenterWindow, ::testing::Values("offscreen", "dummy"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace velmora
