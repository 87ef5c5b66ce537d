// The keyboard device of the host: key events as the Windows keyboard hook
// receives them. The window pump turns every SDL key event into a
// HostKeyEvent and delivers it to the installed hooks on the main thread;
// headless tests deliver events directly.
#pragma once

#include <cstdint>

namespace velmora {

struct HostKeyEvent {
    uint8_t virtualKey = 0;  // Windows virtual-key code
    uint8_t scanCode = 0;    // scan-code set 1
    bool extended = false;   // the extended-key bit (right Ctrl/Alt, keypad Enter, cursor block)
    bool keyUp = false;
    bool alt = false;     // Alt held while the key changed (the context bit)
    bool repeat = false;  // an auto-repeat down
};

// The 32-bit key information word of a Windows key message for the event:
// repeat count 1 in bits 0-15, scan code in 16-23, extended bit 24, Alt
// context bit 29, previous-state bit 30 (set on a repeat and on every up),
// transition bit 31 (set on an up).
uint32_t HostKeyEventInfo(const HostKeyEvent& event);

// A keyboard hook: code 0 for every delivered key (the only code the host
// issues), the virtual key and the information word above.
using HostKeyboardHookProc = void (*)(int code, uint32_t virtualKey, uint32_t info);

// Installs a hook; every delivered event reaches every installed hook in
// installation order. Returns a non-zero handle, or 0 when all hook places
// are taken. Main thread only.
uintptr_t InstallHostKeyboardHook(HostKeyboardHookProc proc);
// Removes a hook by its handle; false for an unknown handle.
bool RemoveHostKeyboardHook(uintptr_t handle);

// Delivers one key event to the installed hooks (used by the SDL feed and by
// tests, which need no SDL).
void HostDeliverKeyEvent(const HostKeyEvent& event);

// Whether a virtual key is down now by the delivered events, readable from
// any thread (the mouse thread asks for Shift and Ctrl).
bool HostAsyncKeyDown(uint8_t virtualKey);
// Forgets every key held (tests; a lost keyboard focus).
void HostResetAsyncKeys();

}  // namespace velmora
