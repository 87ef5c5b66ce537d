// The career's film after a won mission, played by the real film player on
// the real display, in the program's window of the window system: SDL's
// dummy video driver stands for the screen (1024 x 768, 32 bits a pixel),
// named through SDL's hint (its variable would have the host take the run
// for a headless one). The game has shown its pictures at its own mode, and
// a surface of its display outlives the framework's cleanup, as the game's
// textures do until the renderer is made anew; then the shell's display
// step plays the film (fmv/end.fmv after the last mission). Each picture
// the screen showed is read back from the window's frame: the film's frames
// must be there, scaled over the screen, whatever mode the game ran in.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/app_ports.h"
#include "app/display_link.h"
#include "app/display_setup.h"
#include "app/shell.h"
#include "app/window_procedure.h"
#include "app_fixture.h"
#include "frontend/front_end_state.h"
#include "frontend/score_screen.h"
#include "game/app_state.h"
#include "host/display/argb_conversion.h"
#include "host/display/display_core.h"
#include "host/display/display_device.h"
#include "host/display/pixel_format.h"
#include "host/display/surface.h"
#include "host/system/sdl_main_window.h"
#include "host/system/sdl_window_system.h"
#include "platform/base/clock.h"
#include "platform/file/file_system.h"
#include "support/flic_writer.h"
#include "support/scoped_env.h"

namespace velmora {
namespace {

// The film: 320 x 200, 24 frames of eight bands of colour that scroll
// down, each band a colour of its own (palette entries 20, 40, ... 160,
// inside the range the player takes from a film).
constexpr int kFilmWidth = 320, kFilmHeight = 200, kFilmFrames = 24, kBands = 8;
constexpr uint8_t kBandEntry[kBands] = {20, 40, 60, 80, 100, 120, 140, 160};
constexpr uint8_t kBandColour[kBands][3] = {{230, 40, 40},  {40, 200, 60},  {50, 80, 230},  {240, 220, 50},
                                            {200, 60, 210}, {50, 220, 220}, {250, 140, 30}, {140, 140, 140}};
// The game's pictures: one colour, none of the film's (as the screen shows
// it: the game's display holds it at its depth).
constexpr uint8_t kGameRed = 0x20, kGameGreen = 0x60, kGameBlue = 0x30;
uint32_t g_gameRgb = 0;
// The film's word 16 of the player's record: mission won.
constexpr int kFieldWon = 16;

std::vector<uint8_t> FilmBytes() {
    testing::FlicFixture film;
    film.magic = 0xAF12;
    film.width = kFilmWidth;
    film.height = kFilmHeight;
    std::vector<uint8_t> palette(768, 0);
    for (int b = 0; b < kBands; ++b)
        for (int c = 0; c < 3; ++c) palette[size_t(kBandEntry[b]) * 3 + size_t(c)] = kBandColour[b][c];
    for (int f = 0; f < kFilmFrames; ++f) {
        std::vector<uint8_t> pixels(size_t(kFilmWidth) * kFilmHeight);
        for (int y = 0; y < kFilmHeight; ++y)
            for (int x = 0; x < kFilmWidth; ++x)
                pixels[size_t(y) * kFilmWidth + size_t(x)] = kBandEntry[((y + f * 4) / 25) % kBands];
        testing::FlicFrame frame;
        if (f == 0) frame.chunks.push_back(testing::FlicColour256Chunk(palette));
        frame.chunks.push_back(testing::FlicByteRunChunk(pixels, kFilmWidth, kFilmHeight));
        film.frames.push_back(frame);
    }
    return testing::BuildFlic(film);
}

uint32_t Rgb(const uint8_t c[3]) { return uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2]; }

// What the window's frame showed at each picture.
struct Shown {
    int pictures = 0;
    int game = 0;  // pictures of the game's colour all over
    int film = 0;  // pictures that hold the film
    int filmBands = 0;  // the most of the film's colours one picture held
};
Shown g_shown;

// The film's picture on the screen: its 320 x 200 in the middle of the
// player's 640 x 480 mode, scaled over the window. Reads the window's frame
// (SDL's software renderer draws into it) and counts its pixels of each
// band colour.
void ReadTheScreen() {
    SDL_Window* window = HostSdlMainWindow();
    SDL_Surface* frame = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!frame || SDL_LockSurface(frame) != 0) return;
    ++g_shown.pictures;
    std::set<uint32_t> bands;
    int64_t filmPixels = 0, gamePixels = 0;
    for (int y = 0; y < frame->h; ++y)
        for (int x = 0; x < frame->w; ++x) {
            const uint8_t* at = static_cast<const uint8_t*>(frame->pixels) + size_t(y) * size_t(frame->pitch) +
                                size_t(x) * frame->format->BytesPerPixel;
            uint32_t value = 0;
            std::memcpy(&value, at, frame->format->BytesPerPixel);
            uint8_t r, g, b;
            SDL_GetRGB(value, frame->format, &r, &g, &b);
            const uint32_t rgb = uint32_t(r) << 16 | uint32_t(g) << 8 | b;
            for (const auto& c : kBandColour)
                if (rgb == Rgb(c)) {
                    bands.insert(rgb);
                    ++filmPixels;
                }
            if (rgb == g_gameRgb) ++gamePixels;
        }
    SDL_UnlockSurface(frame);
    const int64_t all = int64_t(frame->w) * frame->h;
    // The film's area: 320 x 200 of 640 x 480, a fifth of the screen.
    const int64_t filmArea = all * (kFilmWidth * kFilmHeight) / (640 * 480);
    if (gamePixels == all) ++g_shown.game;
    if (bands.size() >= size_t(kBands) - 1 && filmPixels >= filmArea * 95 / 100 && filmPixels <= filmArea * 105 / 100)
        ++g_shown.film;
    g_shown.filmBands = std::max(g_shown.filmBands, int(bands.size()));
}

// The SDL presenter, the screen read after each of its pictures.
class ReadingPresenter final : public FramePresenter {
public:
    explicit ReadingPresenter(std::unique_ptr<FramePresenter> shown) : shown_(std::move(shown)) {}
    void Present(const SurfaceView& front, const uint32_t* palette, bool windowed) override {
        shown_->Present(front, palette, windowed);
        ReadTheScreen();
    }
    void PresentFlip(const SurfaceView& front, const uint32_t* palette, bool windowed, bool wait) override {
        shown_->PresentFlip(front, palette, windowed, wait);
        ReadTheScreen();
    }
    void SetFullscreen(bool fullscreen) override { shown_->SetFullscreen(fullscreen); }

private:
    std::unique_ptr<FramePresenter> shown_;
};

std::unique_ptr<FramePresenter> MakeReadingPresenter() {
    std::unique_ptr<FramePresenter> shown = CreateSdlPresenter();
    return shown ? std::make_unique<ReadingPresenter>(std::move(shown)) : nullptr;
}

struct GameMode {
    int32_t width, height, bits;
};

class CareerFilmAfterAGame : public AppTest, public ::testing::WithParamInterface<GameMode> {
protected:
    void SetUp() override {
        // A display for the host (its window system is SDL's dummy driver,
        // whatever the display's name), the pictures not held to a refresh.
        env_.Set("VELMORA_HEADLESS", "0");
        env_.Set("SDL_VIDEODRIVER", nullptr);
        env_.Set("WAYLAND_DISPLAY", "velmora-film-test");
        env_.Set("VELMORA_NO_PACING", "1");
        AppTest::SetUp();
        // The real display framework and film player in place of the fake
        // display.
        ResetAppPorts();
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        windows_ = CreateSdlWindowSystem();
        ASSERT_NE(windows_, nullptr) << SDL_GetError();
        // Whether there is a display is decided once in a process: CTest
        // runs this suite in a process of its own.
        if (DisplayIsHeadless()) GTEST_SKIP() << "an earlier suite of this process found no display";
        SetWindowSystem(windows_.get());
        // The film's frames come at the film's pace, on the real clock.
        SetClock(&realClock_);
        SetPresenterFactory(&MakeReadingPresenter);
        g_shown = {};
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        here_ = here;
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        std::filesystem::create_directories("fmv");
        const std::vector<uint8_t> film = FilmBytes();
        std::ofstream("fmv/end.fmv", std::ios::binary)
            .write(reinterpret_cast<const char*>(film.data()), std::streamsize(film.size()));
        ASSERT_NE(FileSystem::Create(dir_), nullptr);
        App.fullScreen = 1;
        App.introVideos = 1;
        App.mainWindow = windows_->CreateMainWindow("Velmora", 640, 480, true, MainWndProc);
        ASSERT_NE(App.mainWindow, 0u);
        windows_->Show(App.mainWindow);
    }
    void TearDown() override {
        kept_ = nullptr;
        if (windows_ && !IsSkipped()) {
            DisplayCleanup();
            if (App.mainWindow) windows_->DestroyWindow(App.mainWindow);
        }
        App.mainWindow = 0;
        SetPresenterFactory(nullptr);
        SetWindowSystem(nullptr);
        windows_.reset();
        DeleteScoreScreen();
        GameKind = 0;
        CurrentMission = kNoMission;
        if (GameFileSystem()) FileSystem::Destroy();
        if (!here_.empty() && chdir(here_.c_str()) != 0) ADD_FAILURE() << "could not go back to " << here_;
        AppTest::TearDown();
    }

    // The display in a mode, as the game's entry or the shell's makes it.
    DisplayRequest Request(int32_t width, int32_t height, int32_t bits) {
        App.requestedWidth = width;
        App.requestedHeight = height;
        App.requestedBitsPerPixel = bits;
        DisplayRequest request;
        FillModeRequest(&request, 0);
        return request;
    }

    ScopedEnv env_;
    std::unique_ptr<HostWindowSystem> windows_;
    SystemClock realClock_;
    std::string here_;
    RefPtr<Surface> kept_;
};

TEST_P(CareerFilmAfterAGame, TheScreenShowsTheFilmsFrames) {
    const GameMode mode = GetParam();
    // The game: its display at its mode, its pictures shown.
    const DisplayRequest game = Request(mode.width, mode.height, mode.bits);
    ASSERT_EQ(Ports().createDirectDraw(game), 1);
    ASSERT_EQ(InitRenderer(game), 1);
    Surface* back = DisplayBackSurface();
    ASSERT_NE(back, nullptr);
    PixelFormat format;
    ASSERT_EQ(back->GetPixelFormat(&format), DD_OK);
    ASSERT_EQ(format.bitCount, uint32_t(mode.bits));
    BltFx fx;
    fx.fillColor = PackRgb(format, kGameRed, kGameGreen, kGameBlue);
    g_gameRgb = PixelToArgb(format, fx.fillColor) & 0xFFFFFFu;
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_EQ(back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
        PresentFrame(0);
    }
    ASSERT_GT(g_shown.game, 0) << "the game's pictures were shown (" << g_shown.pictures << " pictures)";
    // A surface of the game's display that its textures keep.
    SurfaceDesc desc;
    desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.width = desc.height = 64;
    desc.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    ASSERT_EQ(DisplayObject()->CreateSurface(desc, kept_.Out()), DD_OK);

    // The last mission won: its film is due as the front end comes back.
    GameKind = 1;
    CurrentMission = 24;
    DeleteScoreScreen();
    Score = new ScoreScreen;
    ScoreScreen::StorePlayerStat(Score, Score->localPlayer, kFieldWon, 1);
    ASSERT_STREQ(CareerMovieDue(), "end.fmv");
    const Shown before = g_shown;
    ASSERT_TRUE(PrepareShellDisplay(Request(640, 480, 16)));
    const int pictures = g_shown.pictures - before.pictures, film = g_shown.film - before.film;
    std::printf("game at %dx%dx%d: %d pictures after the game, %d of them the film's (at most %d of its %d colours in one)\n",
                mode.width, mode.height, mode.bits, pictures, film, g_shown.filmBands, kBands);
    EXPECT_GE(film, kFilmFrames * 3 / 4) << "the film's frames on the screen, of " << pictures << " pictures";
}

INSTANTIATE_TEST_SUITE_P(GameModes, CareerFilmAfterAGame,
                         ::testing::Values(GameMode{640, 480, 16}, GameMode{800, 600, 16}, GameMode{1024, 768, 16}),
                         [](const ::testing::TestParamInfo<GameMode>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "x" +
                                    std::to_string(info.param.bits);
                         });

}  // namespace
}  // namespace velmora
