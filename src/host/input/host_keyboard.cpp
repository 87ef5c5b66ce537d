#include "host/input/host_keyboard.h"

#include <array>
#include <atomic>
#include <cstddef>

namespace velmora {

namespace {

// Installed hooks, like the system's hook chain for the main thread. Global
// because the hooks belong to the process, not to an object; touched only on
// the main thread.
constexpr size_t kMaxKeyboardHooks = 8;
std::array<HostKeyboardHookProc, kMaxKeyboardHooks> g_keyboardHooks{};

// Physical key state by delivered events; atomic because the mouse thread
// reads it while the main thread delivers.
std::array<std::atomic<uint8_t>, 256> g_asyncKeys{};

}  // namespace

uint32_t HostKeyEventInfo(const HostKeyEvent& event) {
    uint32_t info = 1;  // repeat count
    info |= uint32_t(event.scanCode) << 16;
    if (event.extended) info |= 1u << 24;
    if (event.alt) info |= 1u << 29;
    if (event.keyUp || event.repeat) info |= 1u << 30;
    if (event.keyUp) info |= 1u << 31;
    return info;
}

uintptr_t InstallHostKeyboardHook(HostKeyboardHookProc proc) {
    if (!proc) return 0;
    for (size_t i = 0; i < kMaxKeyboardHooks; ++i) {
        if (!g_keyboardHooks[i]) {
            g_keyboardHooks[i] = proc;
            return i + 1;
        }
    }
    return 0;
}

bool RemoveHostKeyboardHook(uintptr_t handle) {
    if (handle == 0 || handle > kMaxKeyboardHooks || !g_keyboardHooks[handle - 1]) return false;
    g_keyboardHooks[handle - 1] = nullptr;
    return true;
}

void HostDeliverKeyEvent(const HostKeyEvent& event) {
    const uint32_t info = HostKeyEventInfo(event);
    // Shift, Ctrl and Alt exist twice under one code: the code stays down
    // while either key of the pair is (one bit per side).
    uint8_t side = 1;
    if (event.virtualKey == 16) side = event.scanCode == 0x36 ? 2 : 1;
    if (event.virtualKey == 17 || event.virtualKey == 18) side = event.extended ? 2 : 1;
    if (event.keyUp) {
        g_asyncKeys[event.virtualKey].fetch_and(uint8_t(~side));
    } else {
        g_asyncKeys[event.virtualKey].fetch_or(side);
    }
    // A hook may remove itself while it runs; the copy keeps the pass stable.
    const auto hooks = g_keyboardHooks;
    for (HostKeyboardHookProc proc : hooks) {
        if (proc) proc(0, event.virtualKey, info);
    }
}

bool HostAsyncKeyDown(uint8_t virtualKey) { return g_asyncKeys[virtualKey].load() != 0; }

void HostResetAsyncKeys() {
    for (auto& key : g_asyncKeys) key.store(0);
}

}  // namespace velmora
