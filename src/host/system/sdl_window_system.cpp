#include "host/system/sdl_window_system.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "host/input/host_keyboard.h"
#include "host/input/host_mouse.h"
#include "host/input/sdl_input_feed.h"
#include "host/system/sdl_click_count.h"
#include "host/system/sdl_event_translation.h"
#include "host/system/message_pump_pass.h"
#include "host/system/sdl_main_window.h"
#include "host/system/terminate_signal.h"

namespace velmora {
namespace {

// The SDL window of the main window; a global so that the display and video
// services of the host find the window the application frame created.
SDL_Window* g_sdlMainWindow = nullptr;
HostWindowedPlace g_mainWindowPlace;
// The cover of a display change and who is told when it goes (main thread
// only, as the window and the presenter are).
bool g_screenCovered = false;
void (*g_coverListener)(void*) = nullptr;
void* g_coverListenerUser = nullptr;

class SdlWindowSystem final : public HostWindowSystem {
public:
    SdlWindowSystem() = default;

    ~SdlWindowSystem() override {
        if (window_) {
            SDL_DestroyWindow(window_);
            window_ = nullptr;
            g_sdlMainWindow = nullptr;
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The window system goes last, when the program ends: SDL's other
        // parts (and the desktop bus connection it opened) go with it.
        SDL_Quit();
    }

    bool HasDisplay() const override { return true; }

    WindowHandle CreateMainWindow(const char* title, int clientWidth, int clientHeight, bool,
                                  WindowProcedure procedure) override {
        if (window_) return 0;  // the program has one main window
        // A pop-up window at the screen's top left corner, without frame or
        // title bar, in a window as in full screen.
        const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
        window_ = HostCreateSdlWindow(title, 0, 0, clientWidth, clientHeight, flags);
        if (!window_) return 0;
        g_sdlMainWindow = window_;
        g_mainWindowPlace = HostWindowedPlace{};
        g_screenCovered = false;
        HostReapplySystemCursor();
        placeX_ = 0;
        placeY_ = 0;
        handle_ = nextHandle_++;
        procedure_ = procedure;
        SDL_StartTextInput();
        return handle_;
    }

    void SetTitle(WindowHandle window, const char* title) override {
        if (Is(window)) SDL_SetWindowTitle(window_, title);
    }

    void Show(WindowHandle window) override {
        if (!Is(window)) return;
        SDL_ShowWindow(window_);
        // The pointer over the window is the one the program asked for from
        // the moment the window appears, not only once it is entered.
        HostReapplySystemCursor();
    }

    bool SetClientSize(WindowHandle window, int clientWidth, int clientHeight) override {
        if (!Is(window) || clientWidth <= 0 || clientHeight <= 0) return false;
        // A window in full screen keeps covering the display while the
        // display is made again at another size (the picture is stretched
        // over it): shrunk meanwhile, it would hold the pointer in its
        // corner until full screen is applied again.
        if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) return true;
        SDL_SetWindowSize(window_, clientWidth, clientHeight);
        SDL_SetWindowPosition(window_, 0, 0);
        placeX_ = 0;
        placeY_ = 0;
        return true;
    }

    void DestroyWindow(WindowHandle window) override {
        if (!Is(window)) return;
        WindowProcedure procedure = procedure_;
        if (procedure) procedure(window, kMsgDestroy, 0, 0);
        SDL_StopTextInput();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        g_sdlMainWindow = nullptr;
        g_mainWindowPlace = HostWindowedPlace{};
        g_screenCovered = false;
        handle_ = 0;
        procedure_ = nullptr;
    }

    bool WindowExists(WindowHandle window) const override { return window != 0 && window == handle_ && window_; }

    void ClientOrigin(WindowHandle window, int* x, int* y) const override {
        // The place the window last settled at: while a move is offered to
        // the procedure this is still the place before it.
        *x = 0;
        *y = 0;
        if (WindowExists(window)) {
            *x = placeX_;
            *y = placeY_;
        }
    }

    void ClientSize(WindowHandle window, int* width, int* height) const override {
        *width = 0;
        *height = 0;
        if (WindowExists(window)) SDL_GetWindowSize(window_, width, height);
    }

    bool PeekMessage(HostMessage* message) override {
        // The first look after one that found none starts the next pass.
        if (drained_) {
            drained_ = false;
            RunMessagePumpPassHook();
        }
        const bool found = Take(message);
        drained_ = !found;
        return found;
    }

private:
    // The next message, posted or from SDL's queue; false when none.
    bool Take(HostMessage* message) {
        if (TakePosted(message)) return true;
        if (!pending_.empty()) {
            *message = pending_.front();
            pending_.pop_front();
            return true;
        }
        if (TakeHostTerminateRequest()) {
            *message = HostMessage{handle_, kMsgQuit, 0, 0};
            return true;
        }
        SDL_Event event;
        std::vector<HostMessage> translated;
        uint32_t wheel = RegisteredMessage("MSWHEEL_ROLLMSG");
        while (SDL_PollEvent(&event)) {
            // A key the filter swallows reaches neither the key tables nor
            // the window.
            if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && Swallowed(event.key)) continue;
            // The presses' run counts are the window system's, for the
            // devices and the window alike.
            if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) clicks_.Count(event.button);
            DispatchToInputDevices(event);
            translated.clear();
            // While the program's exclusive mouse holds the device, it posts
            // the mouse messages itself.
            translator_.Translate(event, handle_, wheel, translated, HostMouseDeviceIsAcquired());
            for (const HostMessage& m : translated) {
                if (m.message == kMsgMove && !AcceptMove(m)) continue;
                if (m.message == kMsgSize && m.wParam == kSizeRestored && m.lParam != 0) OfferSizeLimits();
                pending_.push_back(m);
            }
            if (!pending_.empty()) break;
        }
        if (pending_.empty()) return false;
        *message = pending_.front();
        pending_.pop_front();
        return true;
    }

public:
    void SetSystemCursorVisible(bool visible) override {
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
        // Unchanged state is not applied again by SDL: a window made since
        // would keep the desktop's pointer.
        HostReapplySystemCursor();
    }

    void SetKeyboardGrab(WindowHandle window, bool grab) override {
        if (!WindowExists(window)) return;
        SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, grab ? "1" : "0");
        SDL_SetWindowKeyboardGrab(window_, grab ? SDL_TRUE : SDL_FALSE);
    }

    void SetMouseGrab(WindowHandle window, bool grab) override {
        if (WindowExists(window)) SDL_SetWindowMouseGrab(window_, grab ? SDL_TRUE : SDL_FALSE);
    }

    void CoverScreen(WindowHandle window, bool cover) override {
        if (Is(window)) HostSetScreenCovered(cover);
    }

    void SetTopmost(WindowHandle window, bool topmost) override {
        if (Is(window)) SDL_SetWindowAlwaysOnTop(window_, topmost ? SDL_TRUE : SDL_FALSE);
    }

    void SetScreenSaverBlocked(bool blocked) override {
        if (blocked) SDL_DisableScreenSaver(); else SDL_EnableScreenSaver();
    }

private:
    // The interrupt and terminate signals become the quit message. SDL's
    // own handlers are not used: they come and go with its event
    // subsystem's reference count, which the host's sound, joystick and
    // display services raise and lower as they open and close, so a signal
    // arriving while that count was briefly zero killed the program instead
    // of ending it through its quit message.
    TerminateSignalCatcher signals_;

    bool Is(WindowHandle window) const { return window != 0 && window == handle_ && window_; }

    bool Swallowed(const SDL_KeyboardEvent& key) const {
        HostKeyEvent event;
        return HostKeyEventFromSdl(key, &event) && KeySwallowed(event.virtualKey, HostKeyEventInfo(event));
    }

    // The desktop moved the window: the procedure sees the new place first
    // (the moving message) and may hold the window where it was. False when
    // the move was undone.
    bool AcceptMove(const HostMessage& move) {
        int width = 0, height = 0;
        SDL_GetWindowSize(window_, &width, &height);
        const int x = PointX(move.lParam), y = PointY(move.lParam);
        const WindowRect proposed{x, y, x + width, y + height};
        WindowRect answer = proposed;
        if (procedure_) procedure_(handle_, kMsgMoving, 0, int64_t(reinterpret_cast<intptr_t>(&answer)));
        if (!(answer == proposed)) {
            SDL_SetWindowPosition(window_, answer.left, answer.top);
            return false;
        }
        placeX_ = x;
        placeY_ = y;
        return true;
    }

    // The window was resized: the procedure may lower the largest size
    // (the display mode's, in full screen), which then holds from now on.
    void OfferSizeLimits() {
        if (!procedure_) return;
        MinMaxInfo limits;
        SDL_Rect desktop{0, 0, 0, 0};
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &desktop);
        limits.maxSizeX = limits.maxTrackSizeX = desktop.w;
        limits.maxSizeY = limits.maxTrackSizeY = desktop.h;
        limits.minTrackSizeX = limits.minTrackSizeY = 1;
        procedure_(handle_, kMsgGetMinMaxInfo, 0, int64_t(reinterpret_cast<intptr_t>(&limits)));
        if (limits.maxTrackSizeX <= 0 || limits.maxTrackSizeY <= 0) return;
        SDL_SetWindowMaximumSize(window_, limits.maxTrackSizeX, limits.maxTrackSizeY);
        int width = 0, height = 0;
        SDL_GetWindowSize(window_, &width, &height);
        if (width > limits.maxTrackSizeX || height > limits.maxTrackSizeY) {
            SDL_SetWindowSize(window_, std::min(width, limits.maxTrackSizeX), std::min(height, limits.maxTrackSizeY));
        }
    }

    // The input devices see every event before it becomes a message.
    static void DispatchToInputDevices(const SDL_Event& event) { HostInputHandleSdlEvent(event); }

    SDL_Window* window_ = nullptr;
    WindowHandle handle_ = 0;
    WindowHandle nextHandle_ = 1;
    WindowProcedure procedure_ = nullptr;
    int placeX_ = 0;
    int placeY_ = 0;
    SdlEventTranslator translator_;
    SdlClickCounter clicks_;
    std::deque<HostMessage> pending_;
    bool drained_ = false;
};

}  // namespace

SDL_Window* HostSdlMainWindow() { return g_sdlMainWindow; }

HostWindowedPlace& HostMainWindowPlace() { return g_mainWindowPlace; }

void HostSetScreenCovered(bool covered) {
    const bool uncovered = g_screenCovered && !covered;
    g_screenCovered = covered;
    if (uncovered && g_coverListener) g_coverListener(g_coverListenerUser);
}

bool HostScreenCovered() { return g_screenCovered; }

void HostSetScreenCoverListener(void (*listener)(void* user), void* user) {
    g_coverListener = listener;
    g_coverListenerUser = user;
}

void HostDropScreenCoverListener(void* user) {
    if (g_coverListenerUser != user) return;
    g_coverListener = nullptr;
    g_coverListenerUser = nullptr;
}

bool HostStartSdlVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const char* driver = SDL_GetCurrentVideoDriver();
    if ((!asked || !*asked) && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        const char* display = std::getenv("DISPLAY");
        SDL_SetError("SDL found none at DISPLAY=%s, only its %s driver", display ? display : "", driver);
        return false;
    }
    return true;
}

SDL_Window* HostCreateSdlWindow(const char* title, int x, int y, int width, int height, Uint32 flags) {
    // SDL loads the GL library for a window made for OpenGL and refuses the
    // window where there is none (no library, a video driver without GL):
    // a plain one then, which the presenter draws in with SDL's software
    // renderer.
    if (SDL_Window* window = SDL_CreateWindow(title, x, y, width, height, flags | SDL_WINDOW_OPENGL)) return window;
    return SDL_CreateWindow(title, x, y, width, height, flags & ~Uint32(SDL_WINDOW_OPENGL));
}

void HostReapplySystemCursor() {
    // Sets SDL's current cursor (hidden or shown, as last asked) on every
    // window it has again, those it made since included.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetCursor(nullptr);
}

std::unique_ptr<HostWindowSystem> CreateSdlWindowSystem() {
    // The desktop's close request (title bar, Alt+F4) reaches the window as
    // its close message and nothing more: the window decides. Left to
    // itself SDL would also end the program when the last window is asked
    // to close. The interrupt and terminate signals still end it, as the
    // quit message.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!HostStartSdlVideo()) return nullptr;
    return std::make_unique<SdlWindowSystem>();
}

namespace {

// The program's window system when nothing may be shown: the interrupt and
// terminate signals end it through the quit message as with a display.
class SignalledHeadlessWindowSystem final : public HeadlessWindowSystem {
private:
    TerminateSignalCatcher signals_;
};

}  // namespace

std::unique_ptr<HostWindowSystem> CreateDefaultWindowSystem() {
    if (!HostIsHeadless()) {
        if (auto sdl = CreateSdlWindowSystem()) return sdl;
        // The program still runs, unseen: whoever waits for its window
        // must learn why none comes.
        std::fprintf(stderr, "velmora: no window: the display cannot be reached (%s); running without one\n",
                     SDL_GetError());
    }
    return std::make_unique<SignalledHeadlessWindowSystem>();
}

}  // namespace velmora
