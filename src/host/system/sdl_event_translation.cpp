#include "host/system/sdl_event_translation.h"

#include <SDL_keyboard.h>
#include <SDL_mouse.h>
#include <SDL_video.h>

#include "host/input/sdl_key_table.h"

namespace velmora {
namespace {

HostMessage Make(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam) {
    HostMessage m;
    m.window = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    return m;
}

uint64_t ButtonBit(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return kMouseKeyLeft;
        case SDL_BUTTON_RIGHT: return kMouseKeyRight;
        case SDL_BUTTON_MIDDLE: return kMouseKeyMiddle;
        default: return 0;
    }
}

uint64_t ModifierBits(uint16_t mod) {
    uint64_t bits = 0;
    if (mod & KMOD_SHIFT) bits |= kMouseKeyShift;
    if (mod & KMOD_CTRL) bits |= kMouseKeyControl;
    return bits;
}

// Control characters a desktop keyboard delivers as characters besides the
// key itself; every printable character comes from text input.
int ControlCharacterFor(uint8_t virtualKey) {
    switch (virtualKey) {
        case 8: return 8;     // Backspace
        case 9: return 9;     // Tab
        case 13: return 13;   // Enter
        case 27: return 27;   // Esc
        default: return 0;
    }
}

}  // namespace

void SdlEventTranslator::Translate(const SDL_Event& event, WindowHandle window, uint32_t wheelMessage,
                                   std::vector<HostMessage>& out, bool deviceOwnsMouse) {
    switch (event.type) {
        case SDL_QUIT:
            out.push_back(Make(window, kMsgQuit, 0, 0));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_KeyboardEvent& key = event.key;
            bool numLock = (key.keysym.mod & KMOD_NUM) != 0;
            HostKeyCode code = TranslateSdlKey(key.keysym.scancode, numLock);
            if (code.virtualKey == 0) break;
            bool down = event.type == SDL_KEYDOWN;
            bool alt = (key.keysym.mod & KMOD_ALT) != 0;
            bool isAltKey = code.virtualKey == 18;
            // Alt combinations and the Alt key itself are system keys; so is
            // F10, which the desktop reserves for the menu bar.
            bool system = alt || isAltKey || code.virtualKey == 121;
            uint32_t message = down ? (system ? kMsgSysKeyDown : kMsgKeyDown) : (system ? kMsgSysKeyUp : kMsgKeyUp);
            // An up always had the key down before; a repeated down too.
            bool previous = down ? key.repeat != 0 : true;
            int64_t data = PackKeyData(code.scanCode, code.extended, alt && (down || !isAltKey), previous, !down);
            out.push_back(Make(window, message, code.virtualKey, data));
            if (down && !alt) {
                int c = ControlCharacterFor(code.virtualKey);
                if (c != 0) out.push_back(Make(window, kMsgChar, uint64_t(c), data));
            }
            break;
        }
        case SDL_TEXTINPUT: {
            // Only plain ASCII reaches the game: its text lines and fonts know
            // nothing else. Bytes of multi-byte characters are dropped.
            for (const char* p = event.text.text; *p != '\0'; ++p) {
                unsigned char c = static_cast<unsigned char>(*p);
                if (c >= 32 && c <= 126) out.push_back(Make(window, kMsgChar, c, 1));
            }
            break;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || deviceOwnsMouse) break;
            out.push_back(Make(window, kMsgMouseMove, heldButtons_ | ModifierBits(uint16_t(SDL_GetModState())),
                               PackPoint(event.motion.x, event.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event.button;
            if (b.which == SDL_TOUCH_MOUSEID) break;
            uint64_t bit = ButtonBit(b.button);
            if (bit == 0) break;
            bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (down) heldButtons_ |= bit; else heldButtons_ &= ~bit;
            if (deviceOwnsMouse) break;
            uint32_t base = bit == kMouseKeyLeft ? kMsgLButtonDown : bit == kMouseKeyRight ? kMsgRButtonDown : kMsgMButtonDown;
            // Every second click of a run arrives as a double click.
            uint32_t message = down ? (b.clicks >= 2 && b.clicks % 2 == 0 ? base + 2 : base) : base + 1;
            out.push_back(Make(window, message, heldButtons_ | ModifierBits(uint16_t(SDL_GetModState())),
                               PackPoint(b.x, b.y)));
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (wheelMessage == 0 || event.wheel.which == SDL_TOUCH_MOUSEID) break;
            int steps = event.wheel.y;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            // One message per notch: positive is a turn away from the user.
            int delta = steps > 0 ? kWheelStep : -kWheelStep;
            int count = steps > 0 ? steps : -steps;
            if (count > kMaxWheelStepsPerEvent) count = kMaxWheelStepsPerEvent;
            for (int i = 0; i < count; ++i) out.push_back(Make(window, wheelMessage, uint64_t(int64_t(delta)), 0));
            break;
        }
        case SDL_WINDOWEVENT: {
            const SDL_WindowEvent& w = event.window;
            switch (w.event) {
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                    // The background is offered for erasing before the paint,
                    // as a desktop window does when it is uncovered.
                    out.push_back(Make(window, kMsgEraseBackground, 0, 0));
                    out.push_back(Make(window, kMsgPaint, 0, 0));
                    break;
                case SDL_WINDOWEVENT_ENTER:
                    // The pointer came over the client area: the window decides
                    // which cursor shows there.
                    out.push_back(Make(window, kMsgSetCursor, window, kHitClient | (int64_t(kMsgMouseMove) << 16)));
                    break;
                case SDL_WINDOWEVENT_MOVED:
                    out.push_back(Make(window, kMsgMove, 0, PackPoint(w.data1, w.data2)));
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    out.push_back(Make(window, kMsgSize, kSizeRestored, PackPoint(w.data1, w.data2)));
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    out.push_back(Make(window, kMsgSize, kSizeMinimized, 0));
                    break;
                case SDL_WINDOWEVENT_MAXIMIZED:
                    out.push_back(Make(window, kMsgSize, kSizeMaximized, 0));
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    out.push_back(Make(window, kMsgSize, kSizeRestored, 0));
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    out.push_back(Make(window, kMsgActivateApp, 1, 0));
                    out.push_back(Make(window, kMsgActivate, 1, 0));
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    out.push_back(Make(window, kMsgActivate, 0, 0));
                    out.push_back(Make(window, kMsgActivateApp, 0, 0));
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    out.push_back(Make(window, kMsgClose, 0, 0));
                    break;
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace velmora
