// The mouse of the host, in its two forms:
//
// - Mouse messages as the Windows mouse hook receives them (move, button
//   down, up and double-click, in client coordinates), delivered on the main
//   thread while the exclusive device below is not acquired.
// - The exclusive mouse device standing in for the DirectInput mouse: it
//   gathers motion and button states, signals an event the mouse thread waits
//   on, and hands the gathered state over on request. Acquired, it reports
//   the absolute pointer position (in a window and in full screen alike),
//   so the game's cursor stays under the system pointer, through display
//   changes too.
//
// No SDL here: the SDL feed (sdl_input_feed.h) and tests call the Deliver /
// Feed functions.
#pragma once

#include <cstdint>

#include "host/input/host_event.h"

namespace velmora {

// Window mouse message numbers.
enum : uint32_t {
    kHostMouseMove = 0x200,
    kHostLeftDown = 0x201,
    kHostLeftUp = 0x202,
    kHostLeftDoubleClick = 0x203,
    kHostRightDown = 0x204,
    kHostRightUp = 0x205,
    kHostRightDoubleClick = 0x206,
    kHostMiddleDown = 0x207,
    kHostMiddleUp = 0x208,
    kHostMiddleDoubleClick = 0x209,
};

// A mouse hook: code 0, the message and the pointer in client coordinates.
using HostMouseHookProc = void (*)(int code, uint32_t message, int32_t x, int32_t y);

// As for the keyboard hooks: non-zero handle, or 0 when all places are taken.
uintptr_t InstallHostMouseHook(HostMouseHookProc proc);
bool RemoveHostMouseHook(uintptr_t handle);
// Delivers one mouse message to the installed hooks (main thread).
void HostDeliverMouseMessage(uint32_t message, int32_t x, int32_t y);

// Shows or hides the system's mouse pointer over the game window (the game
// draws its own). Nothing happens while headless.
void HostShowSystemPointer(bool show);

// Button order of the device: 0 left, 1 right, 2 middle, 3 a fourth button.
inline constexpr int kHostMouseButtons = 4;

struct HostMouseDeviceState {
    int32_t dx = 0, dy = 0, dz = 0;        // motion since the last read
    uint8_t buttons[kHostMouseButtons]{};  // 0x80 held, 0 up
    // Presses of each button since the last read (at most 255): a press
    // released again before the read leaves its button up, and would be
    // lost to a reader comparing held states alone.
    uint8_t presses[kHostMouseButtons]{};
    bool absolute = false;                 // x, y hold the pointer position
    // The device was taken after the pointer moved without it (its moves
    // then went to the window's messages): the reader starts from where
    // those left the pointer. Cleared by the read that hands it over.
    bool movedWithoutDevice = false;
    int32_t x = 0, y = 0;                  // client coordinates when absolute
};

// Creates the exclusive device (false when one exists already).
bool HostMouseDeviceCreate();
// Releases it, unacquiring first; harmless when none exists.
void HostMouseDeviceRelease();
bool HostMouseDeviceExists();
// The event signalled on every change of the device (null: none).
void HostMouseDeviceSetNotification(HostEvent* event);
// Takes the mouse exclusively: mouse messages stop reaching the hooks and
// go to the device instead; the system pointer is hidden over the window.
// False when no device exists.
bool HostMouseDeviceAcquire();
bool HostMouseDeviceUnacquire();
bool HostMouseDeviceIsAcquired();
// Copies the gathered state and clears the accumulated motion and presses. False when
// there is no device or it is not acquired (the state is then zeroed).
bool HostMouseDeviceGetState(HostMouseDeviceState* out);

// Feeding the device (the SDL feed, and tests): relative motion (the
// wheel's), the pointer position, a button change. Each signals the notification
// event. Ignored while the device is not acquired.
void HostMouseDeviceFeedMotion(int32_t dx, int32_t dy, int32_t dz);
void HostMouseDeviceFeedPosition(int32_t x, int32_t y);
void HostMouseDeviceFeedButton(int button, bool down);
// The pointer moved while the device did not take it (its move went to the
// window's messages): the next acquisition says so to the reader.
void HostMouseMovedWithoutDevice();

}  // namespace velmora
