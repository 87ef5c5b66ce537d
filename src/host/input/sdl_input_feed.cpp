#include "host/input/sdl_input_feed.h"

#include <SDL.h>

#include "host/input/host_joystick.h"
#include "host/input/host_keyboard.h"
#include "host/input/host_mouse.h"
#include "host/input/sdl_key_table.h"

namespace velmora {

namespace {

void HandleKey(const SDL_KeyboardEvent& key) {
    HostKeyEvent event;
    if (HostKeyEventFromSdl(key, &event)) HostDeliverKeyEvent(event);
}

// Device button index of an SDL button, -1 for buttons the game ignores.
int DeviceButton(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        default: return -1;
    }
}

// Whether the exclusive device takes this pointer event. A device given up
// while another window had the focus is taken again by the first motion or
// button over the program's window: without a window manager no event
// says that the focus came back, and the drawn pointer would stay where
// it was while hover and clicks followed the real one.
bool DeviceTakesPointer() {
    if (HostMouseDeviceIsAcquired()) return true;
    return HostMouseDeviceExists() && HostMouseDeviceAcquire();
}

void HandleButton(const SDL_MouseButtonEvent& button) {
    const int index = DeviceButton(button.button);
    if (index < 0) return;
    const bool down = button.type == SDL_MOUSEBUTTONDOWN;
    if (DeviceTakesPointer()) {
        HostMouseDeviceFeedButton(index, down);
        return;
    }
    if (index > 2) return;  // the window messages know three buttons
    static constexpr uint32_t kDown[] = {kHostLeftDown, kHostRightDown, kHostMiddleDown};
    static constexpr uint32_t kUp[] = {kHostLeftUp, kHostRightUp, kHostMiddleUp};
    static constexpr uint32_t kDouble[] = {kHostLeftDoubleClick, kHostRightDoubleClick,
                                           kHostMiddleDoubleClick};
    uint32_t message = kUp[index];
    // The second press of a double click arrives as the double-click message
    // in place of a down, as on a window that asks for double clicks.
    if (down) message = (button.clicks >= 2 && button.clicks % 2 == 0) ? kDouble[index] : kDown[index];
    HostDeliverMouseMessage(message, button.x, button.y);
}

void HandleMotion(const SDL_MouseMotionEvent& motion) {
    if (DeviceTakesPointer()) {
        if (SDL_GetRelativeMouseMode()) {
            HostMouseDeviceFeedMotion(motion.xrel, motion.yrel, 0);
        } else {
            HostMouseDeviceFeedPosition(motion.x, motion.y);
        }
        return;
    }
    HostMouseMovedWithoutDevice();
    HostDeliverMouseMessage(kHostMouseMove, motion.x, motion.y);
}

}  // namespace

bool HostKeyEventFromSdl(const SDL_KeyboardEvent& key, HostKeyEvent* out) {
    const HostKeyCode code = TranslateSdlKey(key.keysym.scancode, (key.keysym.mod & KMOD_NUM) != 0);
    if (code.virtualKey == 0) return false;
    HostKeyEvent event;
    event.virtualKey = code.virtualKey;
    event.scanCode = code.scanCode;
    event.extended = code.extended;
    event.keyUp = key.type == SDL_KEYUP;
    event.alt = (key.keysym.mod & KMOD_ALT) != 0;
    event.repeat = key.repeat != 0;
    *out = event;
    return true;
}

void HostInputHandleSdlEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(event.key);
            break;
        case SDL_MOUSEMOTION:
            HandleMotion(event.motion);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            HandleButton(event.button);
            break;
        case SDL_MOUSEWHEEL:
            HostMouseDeviceFeedMotion(0, 0, event.wheel.y * 120);
            break;
        case SDL_JOYDEVICEREMOVED:
            HostJoystickDeviceRemoved(event.jdevice.which);
            break;
        default:
            break;
    }
}

}  // namespace velmora
