#include "host/system/drawn_message_box.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "host/system/message_box.h"
#include "host/system/message_box_picture.h"
#include "host/system/sdl_main_window.h"
#include "host/system/terminate_signal.h"

namespace velmora {
namespace {

// The widest box, and the room it leaves at the screen's sides.
constexpr int kWidestBox = 600;
constexpr int kScreenRoom = 32;
// How long one wait for an event lasts before the terminate request is
// looked at again.
constexpr int kWaitMs = 50;

// SDL's video started for the box (the box process has none of its own),
// and stopped again when the box goes.
class VideoForTheBox {
public:
    VideoForTheBox() : started_(!SDL_WasInit(SDL_INIT_VIDEO)) { ready_ = !started_ || HostStartSdlVideo(); }
    ~VideoForTheBox() {
        if (started_ && ready_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    VideoForTheBox(const VideoForTheBox&) = delete;
    VideoForTheBox& operator=(const VideoForTheBox&) = delete;
    bool Ready() const { return ready_; }

private:
    bool started_;
    bool ready_ = false;
};

struct WindowCloser {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

class BoxWindow {
public:
    BoxWindow(const MessageBoxLayout& layout, SDL_Window* window)
        : layout_(layout), window_(window), pixels_(size_t(layout.width) * size_t(layout.height)) {}

    bool Present(int focused, int pressed) {
        PaintMessageBox(layout_, focused, pressed, pixels_.data(), layout_.width);
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        if (!target) return false;
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(pixels_.data(), layout_.width, layout_.height, 32,
                                                                  layout_.width * 4, SDL_PIXELFORMAT_RGB888);
        if (!picture) return false;
        const bool copied = SDL_BlitSurface(picture, nullptr, target, nullptr) == 0;
        SDL_FreeSurface(picture);
        return copied && SDL_UpdateWindowSurface(window_) == 0;
    }

private:
    const MessageBoxLayout& layout_;
    SDL_Window* window_;
    std::vector<uint32_t> pixels_;
};

int WidestFitting() {
    SDL_Rect usable{0, 0, 640, 480};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 640, 480};
    return std::clamp(usable.w - kScreenRoom, 240, kWidestBox);
}

// Waits for the player's answer; the escape button's when the box is
// closed without one.
int TakeAnswer(const MessageBoxLayout& layout, BoxWindow& box, Uint32 id, uint32_t flags) {
    const int count = int(layout.buttons.size());
    int focused = layout.defaultButton;
    int pressed = -1;
    for (;;) {
        if (HostTerminateRequested()) return EscapeButtonAnswer(flags);
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, kWaitMs)) continue;
        bool repaint = false;
        switch (e.type) {
            case SDL_QUIT: return EscapeButtonAnswer(flags);
            case SDL_WINDOWEVENT:
                if (e.window.windowID != id) break;
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) return EscapeButtonAnswer(flags);
                repaint = e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                          e.window.event == SDL_WINDOWEVENT_RESTORED;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.windowID != id || e.button.button != SDL_BUTTON_LEFT) break;
                pressed = MessageBoxButtonAt(layout, e.button.x, e.button.y);
                if (pressed >= 0) focused = pressed;
                repaint = true;
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button != SDL_BUTTON_LEFT || pressed < 0) break;
                // A press counts where it is let go on the same button.
                if (e.button.windowID == id && MessageBoxButtonAt(layout, e.button.x, e.button.y) == pressed)
                    return layout.buttons[size_t(pressed)].answer;
                pressed = -1;
                repaint = true;
                break;
            case SDL_KEYDOWN:
                switch (e.key.keysym.sym) {
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER:
                    case SDLK_SPACE: return layout.buttons[size_t(focused)].answer;
                    case SDLK_ESCAPE: return EscapeButtonAnswer(flags);
                    case SDLK_TAB:
                    case SDLK_RIGHT:
                        focused = (focused + 1) % count;
                        repaint = true;
                        break;
                    case SDLK_LEFT:
                        focused = (focused + count - 1) % count;
                        repaint = true;
                        break;
                    default: break;
                }
                break;
            default: break;
        }
        if (repaint) box.Present(focused, pressed);
    }
}

}  // namespace

int AskDrawnMessageBox(const char* text, const char* caption, uint32_t flags, bool* shown) {
    *shown = false;
    VideoForTheBox video;
    if (!video.Ready()) return 0;
    const MessageBoxLayout layout = LayOutMessageBox(text, caption, flags, WidestFitting());
    // The picture goes to the window through the system's own framebuffer:
    // SDL would otherwise draw it with an OpenGL renderer, and make the
    // window again for it, so that the box showed twice under two ids.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    std::unique_ptr<SDL_Window, WindowCloser> window(
        SDL_CreateWindow(layout.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, layout.width,
                         layout.height, SDL_WINDOW_ALWAYS_ON_TOP));
    if (!window) return 0;
    SDL_RaiseWindow(window.get());
    SDL_SetWindowInputFocus(window.get());
    BoxWindow box(layout, window.get());
    if (!box.Present(layout.defaultButton, -1)) return 0;
    *shown = true;
    return TakeAnswer(layout, box, SDL_GetWindowID(window.get()), flags);
}

}  // namespace velmora
