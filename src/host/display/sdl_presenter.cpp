// The SDL presenter: shows the primary surface in the game window.
//
// In full screen each present converts the whole front surface into one
// ARGB8888 streaming texture and draws it letterboxed at the surface's size
// (SDL_RenderSetLogicalSize), nearest-pixel scaled unless
// VELMORA_SCALE_LINEAR=1, whole-number scaled when VELMORA_INTEGER_SCALE=1,
// Windowed, the primary stands for the desktop: the game copies its frame to
// the window's client origin on it, and the window shows the part under it,
// unscaled.
//
// A present whose picture is the one already on the screen (a menu standing
// still) is not drawn again: the window keeps showing it, and a flip still
// waits for its refresh. When a few rows changed only those are converted,
// and where the renderer keeps its frame from one picture to the next (SDL's
// software renderer draws into the window's own frame buffer) and draws the
// texture unscaled, only those rows are copied to the screen: a battle seen
// from a fortress standing still changes a tenth of the screen a frame,
// and copying all of it cost more than drawing the 3D view's changes. An
// uncovered window, a new renderer or a scaled picture has the next picture
// drawn whole. The texture takes the window's own pixel layout where that
// is 32-bit RGB (the software renderer then copies rows as they are, where
// another layout or blending would go pixel by pixel); the picture is
// opaque either way.
//
// Pacing. In full screen a flip that waits (DDFLIP_WAIT, the framework's
// no-wait flag clear) is shown at the display's next refresh: through the
// renderer's vsync when the driver offers it, else by sleeping until the next
// refresh of the display mode's rate (FramePacer). In a window the presenter
// does what a desktop compositor would: the copies of one pass of the
// program's loop make one picture, shown at the next refresh, and the pass
// waits for it (the message pump's pass hook); a copy made when a refresh has
// passed since the last picture (a loading screen, no pump) is shown at once.
// Nothing waits when the program runs on its own clock (VELMORA_FRAME_MS,
// tests) or with VELMORA_NO_PACING=1, for measuring. VELMORA_PACE_LOG=file
// appends a line for each picture held to a refresh: the time and the
// period (microseconds), how late it came after its refresh, and 1 when it
// was drawn (0: the screen already showed it). How much of each refresh a
// paced pass used sets how many threads the 3D device draws with
// (drawing_help.h).
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "host/base/host_environment.h"
#include "host/display/argb_conversion.h"
#include "host/display/display_core.h"
#include "host/display/display_device.h"
#include "host/display/drawing_help.h"
#include "host/display/frame_pacer.h"
#include "host/display/shown_picture.h"
#include "host/system/message_pump_pass.h"
#include "host/system/sdl_main_window.h"
#include "platform/base/clock.h"

namespace velmora {

namespace {

bool EnvFlag(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && std::strcmp(v, "0") != 0;
}

bool VideoReady() {
    // Decided once: whether SDL's video system runs in this process.
    static const bool ready = [] {
        if (HostIsHeadless()) return false;
        return HostStartSdlVideo();
    }();
    return ready;
}

// Whether pictures are held to the refresh: not when switched off, nor when
// the program runs on a clock of its own (its frames follow that clock).
bool PacingWanted() {
    if (EnvFlag("VELMORA_NO_PACING")) return false;
    return dynamic_cast<ManualClock*>(&CurrentClock()) == nullptr;
}

int64_t SteadyMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// True for a GL renderer that the CPU draws (Mesa's llvmpipe or softpipe,
// as under a virtual X server): for the one textured rectangle a frame it
// costs several times what SDL's own software renderer does.
bool DrawsOnTheCpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const char* name = reinterpret_cast<const char*>(getString(kGlRenderer));
    return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") ||
                    std::strstr(name, "Software Rasterizer"));
}

class SdlPresenter;
// The presenter whose window the message pump paces: the last one made.
std::atomic<SdlPresenter*> g_pacedPresenter{nullptr};
// The presenter whose renderer draws in the program's main window. A window
// takes one renderer: a display made again while the one before still
// lives (the game's, whose textures keep it until the renderer is made
// anew, while the career's film after the game plays on the new one) has
// the presenter that shows a picture take the window's renderer from it.
std::atomic<SdlPresenter*> g_mainWindowDrawer{nullptr};

class SdlPresenter final : public FramePresenter {
public:
    SdlPresenter() {
        if (const char* path = std::getenv("VELMORA_PACE_LOG"); path && *path) paceLog_ = std::fopen(path, "a");
        g_pacedPresenter.store(this);
        SetMessagePumpPassHook(&PacePassOfPacedPresenter);
        HostSetScreenCoverListener(&LeaveWhenUncovered, this);
        SDL_AddEventWatch(&WatchWindowEvents, this);
    }

    ~SdlPresenter() override {
        SdlPresenter* self = this;
        if (g_pacedPresenter.compare_exchange_strong(self, nullptr)) SetMessagePumpPassHook(nullptr);
        self = this;
        g_mainWindowDrawer.compare_exchange_strong(self, nullptr);
        SDL_DelEventWatch(&WatchWindowEvents, this);
        HostDropScreenCoverListener(this);
        DropRenderer();
        if (ownWindow_ && window_) SDL_DestroyWindow(window_);
        if (paceLog_) std::fclose(paceLog_);
        SetDrawingHelperCap(kAnyDrawingHelpers);
    }

    void SetFullscreen(bool fullscreen) override {
        fullscreen_ = fullscreen;
        screenLost_ = true;
        if (window_) ApplyFullscreen();
    }

    void Present(const SurfaceView& front, const uint32_t* paletteArgb, bool windowed) override {
        if (!Compose(front, paletteArgb, windowed)) return;
        if (windowed && PacingWanted()) {
            // One picture a refresh: the pass's later copies join it.
            if (!Pacer().RefreshDue()) {
                pending_ = true;
                return;
            }
            Pacer().MarkShown();
        }
        ShowNow();
    }

    void PresentFlip(const SurfaceView& front, const uint32_t* paletteArgb, bool windowed,
                     bool waitForRefresh) override {
        if (windowed) {
            Present(front, paletteArgb, windowed);
            return;
        }
        if (!Compose(front, paletteArgb, windowed)) return;
        if (waitForRefresh && PacingWanted())
            ShowAtRefresh();
        else
            ShowNow();
    }

private:
    // The window system may drop what a window showed when it is uncovered,
    // shown again or resized: the next picture is then drawn whole.
    static int WatchWindowEvents(void* self, SDL_Event* event) {
        auto* presenter = static_cast<SdlPresenter*>(self);
        if (event->type != SDL_WINDOWEVENT || event->window.windowID != presenter->windowId_.load()) return 0;
        switch (event->window.event) {
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                presenter->screenLost_ = true;
                break;
            default:
                break;
        }
        return 0;
    }

    static void PacePassOfPacedPresenter() {
        if (SdlPresenter* presenter = g_pacedPresenter.load()) presenter->PacePass();
    }

    // Between two passes of the program's loop, in a window: the pass's
    // picture at the next refresh, or, when it copied nothing, the wait alone.
    void PacePass() {
        if (!lastWindowed_ || !renderer_ || !PacingWanted()) return;
        if (pending_) {
            pending_ = false;
            ShowAtRefresh();
        } else {
            LogLateness(WaitForRefresh(), false);
        }
    }

    // Brings the texture up to the surface; the picture is drawn when shown,
    // and only when it differs from the one on the screen.
    bool Compose(const SurfaceView& front, const uint32_t* paletteArgb, bool windowed) {
        lastWindowed_ = windowed;
        if (!EnsureWindow(windowed ? kWindowedWidth : front.width, windowed ? kWindowedHeight : front.height) ||
            !EnsureRenderer())
            return false;
        // Full screen: the whole surface, scaled. Windowed: the part of the
        // desktop-sized primary under the window's client area, 1:1.
        SurfaceView part = front;
        int outWidth = front.width, outHeight = front.height;
        SDL_Rect place{0, 0, front.width, front.height};
        if (windowed) {
            int x = 0, y = 0;
            SDL_GetWindowPosition(window_, &x, &y);
            SDL_GetWindowSize(window_, &outWidth, &outHeight);
            const int left = std::max(x, 0), top = std::max(y, 0);
            const int right = std::min(x + outWidth, int(front.width)), bottom = std::min(y + outHeight, int(front.height));
            if (right <= left || bottom <= top) {
                part.width = part.height = 0;
            } else {
                part.pixels = front.Row(top) + size_t(left) * size_t(BytesPerPixel(front.format));
                part.width = right - left;
                part.height = bottom - top;
            }
            place = SDL_Rect{left - x, top - y, part.width, part.height};
        }
        if (outWidth != logicalWidth_ || outHeight != logicalHeight_) {
            SDL_RenderSetLogicalSize(renderer_, outWidth, outHeight);
            logicalWidth_ = outWidth;
            logicalHeight_ = outHeight;
            screenLost_ = true;
        }
        if (place.x != place_.x || place.y != place_.y || place.w != place_.w || place.h != place_.h) {
            place_ = place;
            screenLost_ = true;
        }
        if (screenLost_.exchange(false)) {
            shown_.Forget();
            changed_ = true;
            drawWhole_ = true;
        }
        if (part.width > 0 && part.height > 0) {
            if (UploadTexture(part, paletteArgb)) return true;
            shown_.Forget();
            haveTexture_ = false;
            changed_ = true;
            drawWhole_ = true;
        }
        return true;
    }

    // Draws the picture into the renderer's frame when the screen does not
    // show it yet; false when there is nothing to show. Only the rows that
    // changed since the frame last got the picture, where the frame still
    // holds the rest of it.
    bool Draw() {
        if (!changed_) return false;
        changed_ = false;
        const RowBand rows = undrawn_;
        undrawn_ = RowBand{};
        const bool picture = haveTexture_ && place_.w > 0 && place_.h > 0;
        if (picture && !drawWhole_ && FrameKeepsPicture()) {
            const int first = std::max(rows.first, 0), end = std::min(rows.end, int(place_.h));
            if (first < end) {
                const SDL_Rect source{0, first, place_.w, end - first};
                const SDL_Rect target{place_.x, place_.y + first, place_.w, end - first};
                SDL_RenderCopy(renderer_, texture_, &source, &target);
            }
            return true;
        }
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const SDL_Rect source{0, 0, place_.w, place_.h};
        if (picture) SDL_RenderCopy(renderer_, texture_, &source, &place_);
        // Without a picture the frame holds none to build on.
        drawWhole_ = !picture;
        return true;
    }

    // Whether the renderer's frame still holds the last picture drawn, pixel
    // for pixel where the texture lands: a frame of its own kept between
    // presents, and the texture drawn at its size (a row band of a scaled
    // picture could land a pixel off the whole picture's rows).
    bool FrameKeepsPicture() const {
        if (!keepsFrame_) return false;
        float scaleX = 0.0f, scaleY = 0.0f;
        SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
        return scaleX == 1.0f && scaleY == 1.0f;
    }

    void ShowNow() {
        pending_ = false;
        if (!Draw()) return;
        SetVsync(false);
        SDL_RenderPresent(renderer_);
    }

    // The renderer's vsync when it has one; else a sleep until the refresh.
    void ShowAtRefresh() {
        pending_ = false;
        if (!Draw()) {
            // The screen shows the picture already: the wait alone.
            LogLateness(WaitForRefresh(), false);
            if (hasVsync_) lastVsyncShowUs_ = SteadyMicroseconds();
            return;
        }
        if (hasVsync_) {
            SetVsync(true);
            SDL_RenderPresent(renderer_);
            Pacer().MarkShown();
            // Late: the time since the last picture beyond one refresh.
            const int64_t now = SteadyMicroseconds();
            if (lastVsyncShowUs_ != 0)
                LogLateness(std::max<int64_t>(0, now - lastVsyncShowUs_ - Pacer().PeriodUs()), true);
            lastVsyncShowUs_ = now;
            return;
        }
        LogLateness(WaitForRefresh(), true);
        SDL_RenderPresent(renderer_);
    }

    // Sleeps until the refresh; what the pass used of the refresh before
    // it tells the 3D device how many drawing helpers it needs.
    int64_t WaitForRefresh() {
        const int64_t used = Pacer().SinceRefreshUs();
        const int64_t late = Pacer().WaitForRefresh();
        helpGovernor_.Observe(used, Pacer().PeriodUs(), late);
        SetDrawingHelperCap(helpGovernor_.Cap());
        return late;
    }

    void SetVsync(bool on) {
        if (!hasVsync_ || on == vsyncOn_) return;
        if (SDL_RenderSetVSync(renderer_, on ? 1 : 0) == 0) vsyncOn_ = on;
    }

    // Made at the first need, at the rate of the display the window is on.
    FramePacer& Pacer() {
        if (!pacer_) {
            SDL_DisplayMode mode{};
            const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
            const int rate = SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 ? mode.refresh_rate : 0;
            pacer_ = std::make_unique<FramePacer>(
                &SteadyMicroseconds,
                [](int64_t us) { std::this_thread::sleep_for(std::chrono::microseconds(us)); },
                FramePacer::PeriodForRate(rate));
        }
        return *pacer_;
    }

    void LogLateness(int64_t lateUs, bool drawn) {
        if (!paceLog_) return;
        std::fprintf(paceLog_, "%lld %lld %lld %d\n", static_cast<long long>(SteadyMicroseconds()),
                     static_cast<long long>(Pacer().PeriodUs()), static_cast<long long>(lateUs), drawn ? 1 : 0);
        std::fflush(paceLog_);
    }

    static constexpr int kWindowedWidth = 640;
    static constexpr int kWindowedHeight = 480;

    // Converts the rows of the view that changed since the screen last
    // showed it into the streaming texture (grown as needed).
    bool UploadTexture(const SurfaceView& part, const uint32_t* paletteArgb) {
        if (!texture_ || textureWidth_ < part.width || textureHeight_ < part.height) {
            shown_.Forget();
            drawWhole_ = true;
            if (texture_) SDL_DestroyTexture(texture_);
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, EnvFlag("VELMORA_SCALE_LINEAR") ? "linear" : "nearest");
            texture_ = CreatePictureTexture(part.width, part.height);
            if (!texture_) return false;
            textureWidth_ = part.width;
            textureHeight_ = part.height;
        }
        const RowBand band = shown_.Take(part, paletteArgb);
        if (band.Empty()) return true;
        undrawn_ = undrawn_.Empty() ? band : RowBand{std::min(undrawn_.first, band.first), std::max(undrawn_.end, band.end)};
        if (!(converter_.Format() == part.format)) converter_.SetFormat(part.format);
        if (IsPalettized8(part.format)) converter_.SetPaletteArgb(paletteArgb);
        void* pixels = nullptr;
        int pitch = 0;
        const SDL_Rect area{0, band.first, part.width, band.end - band.first};
        if (SDL_LockTexture(texture_, &area, &pixels, &pitch) != 0) return false;
        SurfaceView rows = part;
        rows.pixels = part.Row(band.first);
        rows.height = band.end - band.first;
        converter_.Convert(rows, static_cast<uint32_t*>(pixels), pitch);
        SDL_UnlockTexture(texture_);
        haveTexture_ = true;
        changed_ = true;
        return true;
    }

    // The converter writes 0xFFRRGGBB, which is also the window's layout
    // when that is 32-bit RGB with its top byte unused: the texture then
    // takes it, else ARGB. Drawn without blending (its alpha is opaque).
    SDL_Texture* CreatePictureTexture(int width, int height) {
        SDL_Texture* texture = nullptr;
        if (SDL_GetWindowPixelFormat(window_) == SDL_PIXELFORMAT_RGB888)
            texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture)
            texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        return texture;
    }

    // The window to draw in: the game's main window, else none (we then
    // open our own). The window code must not create an SDL renderer of its
    // own.
    static SDL_Window* FindProgramWindow() { return HostSdlMainWindow(); }

    bool EnsureWindow(int32_t width, int32_t height) {
        SDL_Window* linked = FindProgramWindow();
        if (linked && linked != window_) {
            DropRenderer();
            if (ownWindow_ && window_) SDL_DestroyWindow(window_);
            window_ = linked;
            windowId_ = SDL_GetWindowID(window_);
            ownWindow_ = false;
            ApplyFullscreen();
            HostReapplySystemCursor();
        } else if (!linked && window_ && !ownWindow_) {
            DropRenderer();  // the window code took its window back
            window_ = nullptr;
        }
        if (!window_) {
            const Uint32 flags = SDL_WINDOW_RESIZABLE | (fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            window_ = HostCreateSdlWindow("Velmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          flags);
            ownWindow_ = window_ != nullptr;
            windowId_ = window_ ? SDL_GetWindowID(window_) : 0;
            ownPlace_.covering = false;  // SDL made a full-screen window at the display's size
            HostReapplySystemCursor();
        }
        return window_ != nullptr;
    }

    // Full screen covers the window's display. The window is first sized
    // and placed over the display here: a window system without a window
    // manager (a bare X server) leaves the window at its size when asked
    // for full screen while SDL takes it as the display's size, and the
    // picture would be cut to the window's top left part. The size the
    // window had comes back when full screen ends.
    void ApplyFullscreen() {
        HostWindowedPlace& place = Place();
        // A display made again in full screen: the window keeps covering
        // the screen until the black backing window goes.
        if (!fullscreen_ && place.covering && window_ == HostSdlMainWindow() && HostScreenCovered()) return;
        if (fullscreen_ && !place.covering) {
            SDL_GetWindowPosition(window_, &place.x, &place.y);
            SDL_GetWindowSize(window_, &place.width, &place.height);
            SDL_Rect bounds{0, 0, 0, 0};
            const int display = SDL_GetWindowDisplayIndex(window_);
            if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
                // Limits the game set for its window (its display mode's
                // size) must not hold the window below the display.
                SDL_SetWindowMaximumSize(window_, bounds.w, bounds.h);
                SDL_SetWindowPosition(window_, bounds.x, bounds.y);
                SDL_SetWindowSize(window_, bounds.w, bounds.h);
            }
            place.covering = true;
        }
        SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (!fullscreen_ && place.covering) {
            SDL_SetWindowSize(window_, place.width, place.height);
            SDL_SetWindowPosition(window_, place.x, place.y);
            place.covering = false;
        }
    }

    // The cover of a display change went: the window leaves full screen
    // now if the display no longer asks for it.
    static void LeaveWhenUncovered(void* user) {
        auto* self = static_cast<SdlPresenter*>(user);
        if (self->window_) self->ApplyFullscreen();
    }

    // The program's main window keeps its place with it (a presenter of a
    // display made again takes it over); a window of the presenter's own
    // keeps it here.
    HostWindowedPlace& Place() { return window_ && window_ == HostSdlMainWindow() ? HostMainWindowPlace() : ownPlace_; }

    // The window keeps its native window from the first picture to the
    // last: the OpenGL renderer only on a window made for OpenGL
    // (HostCreateSdlWindow), else SDL's software renderer, which draws
    // into the window's own frame buffer.
    bool EnsureRenderer() {
        if (renderer_) return true;
        if (window_ == HostSdlMainWindow()) {
            // The presenter that drew in the main window before lets its
            // renderer go: it draws there again only once it shows a picture.
            SdlPresenter* before = g_mainWindowDrawer.exchange(this);
            if (before && before != this && before->window_ == window_) before->DropRenderer();
        }
        if (SDL_GetWindowFlags(window_) & SDL_WINDOW_OPENGL) renderer_ = CreateOpenGlRenderer(window_);
        if (renderer_ && DrawsOnTheCpu(renderer_)) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
        if (!renderer_) {
            // Left to choose, SDL shows the software renderer's frame
            // through an accelerated renderer of its own where it takes GL
            // to be fast (one that may make the window anew, and that draws
            // on the CPU again under a virtual X server), and where unsure
            // it probes GL with a hidden window of its own. The window's
            // own frame buffer needs neither.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (renderer_ && EnvFlag("VELMORA_INTEGER_SCALE")) SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
        // SDL's software renderer only imitates vsync by sleeping: the
        // pacer does that itself.
        SDL_RendererInfo info{};
        const bool known = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0;
        hasVsync_ = known && (info.flags & SDL_RENDERER_PRESENTVSYNC) && !(info.flags & SDL_RENDERER_SOFTWARE);
        // The software renderer draws into the window's frame buffer, which
        // keeps its pixels between presents; another's frame is undefined
        // after each.
        keepsFrame_ = known && (info.flags & SDL_RENDERER_SOFTWARE);
        vsyncOn_ = hasVsync_;
        if (renderer_ && paceLog_) std::fprintf(paceLog_, "# renderer %s%s\n", info.name ? info.name : "?", hasVsync_ ? " vsync" : "");
        return renderer_ != nullptr;
    }

    // SDL's "opengl" renderer, chosen by name: another accelerated one (the
    // GL ES renderer) would have SDL make the window anew for a GL ES
    // context. Null where SDL has none or it cannot start.
    static SDL_Renderer* CreateOpenGlRenderer(SDL_Window* window) {
        const int drivers = SDL_GetNumRenderDrivers();
        for (int i = 0; i < drivers; ++i) {
            SDL_RendererInfo info{};
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && std::strcmp(info.name, "opengl") == 0)
                return SDL_CreateRenderer(window, i, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        }
        return nullptr;
    }

    void DropRenderer() {
        // A window destroyed by its owner took our renderer and texture with
        // it; look the window up by its id before touching either.
        const bool windowAlive = window_ && SDL_GetWindowFromID(windowId_) == window_;
        if (texture_ && windowAlive) SDL_DestroyTexture(texture_);
        if (renderer_ && windowAlive) SDL_DestroyRenderer(renderer_);
        texture_ = nullptr;
        renderer_ = nullptr;
        hasVsync_ = vsyncOn_ = pending_ = haveTexture_ = keepsFrame_ = false;
        screenLost_ = true;
        drawWhole_ = true;
        undrawn_ = RowBand{};
        pacer_.reset();
        textureWidth_ = textureHeight_ = 0;
        logicalWidth_ = logicalHeight_ = 0;
    }

    SDL_Window* window_ = nullptr;
    std::atomic<Uint32> windowId_{0};
    bool ownWindow_ = false;
    bool fullscreen_ = false;
    HostWindowedPlace ownPlace_;  // a window of the presenter's own, sized over the display
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int32_t textureWidth_ = 0;
    int32_t textureHeight_ = 0;
    int logicalWidth_ = 0;
    int logicalHeight_ = 0;
    ArgbConverter converter_;
    bool hasVsync_ = false;  // the renderer waits for the refresh itself
    bool vsyncOn_ = false;
    bool lastWindowed_ = false;
    bool pending_ = false;  // a window's picture composed, not yet shown
    ShownPicture shown_;    // what the texture holds
    bool haveTexture_ = false;
    SDL_Rect place_{0, 0, 0, 0};          // where the texture is drawn
    bool changed_ = false;                // the screen does not show the texture yet
    RowBand undrawn_;                     // the texture's rows changed since the frame got them
    bool drawWhole_ = true;               // the frame holds no picture to draw a band over
    bool keepsFrame_ = false;             // the renderer's frame keeps its pixels between presents
    std::atomic<bool> screenLost_{true};  // the next picture is drawn whole
    int64_t lastVsyncShowUs_ = 0;
    std::unique_ptr<FramePacer> pacer_;
    DrawingHelpGovernor helpGovernor_;
    std::FILE* paceLog_ = nullptr;
};

}  // namespace

bool DisplayIsHeadless() { return !VideoReady(); }

std::unique_ptr<FramePresenter> CreateSdlPresenter() {
    if (!VideoReady()) return nullptr;
    return std::make_unique<SdlPresenter>();
}

bool DesktopSize(int32_t* width, int32_t* height) {
    if (!VideoReady()) return false;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0) return false;
    *width = mode.w;
    *height = mode.h;
    return true;
}

}  // namespace velmora
