#include "host/input/host_mouse.h"

#include <SDL.h>

#include <array>
#include <cstddef>
#include <mutex>

#include "host/input/host_headless.h"

namespace velmora {

namespace {

// Installed mouse hooks (main thread only); global like the system's hook
// chain.
constexpr size_t kMaxMouseHooks = 8;
std::array<HostMouseHookProc, kMaxMouseHooks> g_mouseHooks{};

// The one exclusive mouse device of the process. The main thread feeds it
// from the event pump and the mouse thread reads it, hence the lock.
struct MouseDevice {
    std::mutex lock;
    bool exists = false;
    bool acquired = false;
    HostEvent* notify = nullptr;
    HostMouseDeviceState state;
};
MouseDevice g_device;
// The pointer moved while no device took it, since the last acquisition.
bool g_movedWithoutDevice = false;

// Takes the pointer: the system's own is hidden over the window and the
// device follows the pointer's place. SDL's relative mode is not used: on
// leaving it SDL puts the pointer back where the last event it read had
// left it, so a display made again (the device given up and taken back)
// undid the moves the player made meanwhile; in full screen the window's
// grab keeps the pointer on the screen.
void TakeSystemPointer() {
    if (HostInputHeadless()) return;
    SDL_ShowCursor(SDL_DISABLE);
}

}  // namespace

void HostShowSystemPointer(bool show) {
    if (HostInputHeadless()) return;
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

namespace {

void Notify(HostEvent* event) {
    if (event) event->Set();
}

}  // namespace

uintptr_t InstallHostMouseHook(HostMouseHookProc proc) {
    if (!proc) return 0;
    for (size_t i = 0; i < kMaxMouseHooks; ++i) {
        if (!g_mouseHooks[i]) {
            g_mouseHooks[i] = proc;
            return i + 1;
        }
    }
    return 0;
}

bool RemoveHostMouseHook(uintptr_t handle) {
    if (handle == 0 || handle > kMaxMouseHooks || !g_mouseHooks[handle - 1]) return false;
    g_mouseHooks[handle - 1] = nullptr;
    return true;
}

void HostDeliverMouseMessage(uint32_t message, int32_t x, int32_t y) {
    const auto hooks = g_mouseHooks;
    for (HostMouseHookProc proc : hooks) {
        if (proc) proc(0, message, x, y);
    }
}

bool HostMouseDeviceCreate() {
    std::lock_guard<std::mutex> lock(g_device.lock);
    if (g_device.exists) return false;
    g_device.exists = true;
    g_device.acquired = false;
    g_device.state = HostMouseDeviceState{};
    return true;
}

void HostMouseDeviceRelease() {
    HostMouseDeviceUnacquire();
    std::lock_guard<std::mutex> lock(g_device.lock);
    g_device.exists = false;
    g_device.notify = nullptr;
    g_device.state = HostMouseDeviceState{};
}

bool HostMouseDeviceExists() {
    std::lock_guard<std::mutex> lock(g_device.lock);
    return g_device.exists;
}

void HostMouseDeviceSetNotification(HostEvent* event) {
    std::lock_guard<std::mutex> lock(g_device.lock);
    g_device.notify = event;
}

bool HostMouseDeviceAcquire() {
    HostEvent* notify = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_device.lock);
        if (!g_device.exists) return false;
        if (!g_device.acquired) {
            g_device.acquired = true;
            TakeSystemPointer();
            // Buttons held before the device was taken are not known to it.
            for (uint8_t& button : g_device.state.buttons) button = 0;
            for (uint8_t& count : g_device.state.presses) count = 0;
            g_device.state.dx = g_device.state.dy = g_device.state.dz = 0;
            g_device.state.movedWithoutDevice = g_movedWithoutDevice;
            g_movedWithoutDevice = false;
            // The reader takes the pointer's place at once, before any
            // motion.
            if (g_device.state.movedWithoutDevice) notify = g_device.notify;
        }
    }
    Notify(notify);
    return true;
}

void HostMouseMovedWithoutDevice() {
    std::lock_guard<std::mutex> lock(g_device.lock);
    g_movedWithoutDevice = true;
}

bool HostMouseDeviceUnacquire() {
    std::lock_guard<std::mutex> lock(g_device.lock);
    if (!g_device.exists || !g_device.acquired) return false;
    g_device.acquired = false;
    return true;
}

bool HostMouseDeviceIsAcquired() {
    std::lock_guard<std::mutex> lock(g_device.lock);
    return g_device.exists && g_device.acquired;
}

bool HostMouseDeviceGetState(HostMouseDeviceState* out) {
    std::lock_guard<std::mutex> lock(g_device.lock);
    if (!g_device.exists || !g_device.acquired) {
        if (out) *out = HostMouseDeviceState{};
        return false;
    }
    if (out) *out = g_device.state;
    g_device.state.dx = g_device.state.dy = g_device.state.dz = 0;
    g_device.state.movedWithoutDevice = false;
    for (uint8_t& count : g_device.state.presses) count = 0;
    return true;
}

void HostMouseDeviceFeedMotion(int32_t dx, int32_t dy, int32_t dz) {
    HostEvent* notify = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_device.lock);
        if (!g_device.exists || !g_device.acquired) return;
        g_device.state.dx += dx;
        g_device.state.dy += dy;
        g_device.state.dz += dz;
        notify = g_device.notify;
    }
    Notify(notify);
}

void HostMouseDeviceFeedPosition(int32_t x, int32_t y) {
    HostEvent* notify = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_device.lock);
        if (!g_device.exists || !g_device.acquired) return;
        if (g_device.state.absolute) {
            g_device.state.dx += x - g_device.state.x;
            g_device.state.dy += y - g_device.state.y;
        }
        g_device.state.absolute = true;
        g_device.state.x = x;
        g_device.state.y = y;
        notify = g_device.notify;
    }
    Notify(notify);
}

void HostMouseDeviceFeedButton(int button, bool down) {
    if (button < 0 || button >= kHostMouseButtons) return;
    HostEvent* notify = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_device.lock);
        if (!g_device.exists || !g_device.acquired) return;
        uint8_t& held = g_device.state.buttons[button];
        uint8_t& presses = g_device.state.presses[button];
        if (down && held == 0 && presses < 255) ++presses;
        held = down ? 0x80 : 0;
        notify = g_device.notify;
    }
    Notify(notify);
}

}  // namespace velmora
