/*
 * Turns one joystick, real or injected, into axis, hat and button values. Opening picks the source
 * and resets the settings, after which the range and dead zone can be changed; each poll takes a
 * raw snapshot and passes it through the same mapping whatever its source. All calls share one
 * unlocked global device, so they belong on one thread.
 */
#include "host/input/host_joystick.h"

#include <SDL.h>

#include <cstdlib>

#include "host/input/host_headless.h"

namespace velmora {

namespace {

// The one joystick of the process; opened at start-up and polled by the
// main thread only.
struct JoystickDevice {
    // Not owned, and kept across a close so that a later open finds it again.
    const HostJoystickRaw* injected = nullptr;
    bool open = false;
    bool usesInjected = false;
    SDL_Joystick* sdl = nullptr;
    int32_t minimum = -32768, maximum = 32767;
    uint32_t deadZone = 0;
};
JoystickDevice g_joystick;

// The part beyond the dead zone is stretched over the whole half range, so the value does not jump
// at the zone's edge. With range -1000..1000 and dead zone 5000, raw -24576 is position -0.75,
// scaled (0.75 - 0.5) / 0.5 = 0.5, result -500.
int32_t MapAxis(int16_t raw, int32_t minimum, int32_t maximum, uint32_t deadZone) {
    // Position in [-1, 1] around the centre; raw -32768 is full deflection.
    double position = raw < 0 ? raw / 32768.0 : raw / 32767.0;
    const double zone = deadZone / 10000.0;
    const double magnitude = position < 0 ? -position : position;
    double scaled = 0.0;
    // A dead zone of 10000 makes zone 1.0; the second test then avoids dividing by zero and the
    // axis stays at the centre.
    if (magnitude > zone && zone < 1.0) scaled = (magnitude - zone) / (1.0 - zone);
    const double centre = (double(minimum) + double(maximum)) / 2.0;
    const double half = (double(maximum) - double(minimum)) / 2.0;
    const double value = position < 0 ? centre - scaled * half : centre + scaled * half;
    // The cast truncates toward zero, so half a unit is added away from zero to round to nearest.
    return int32_t(value < 0 ? value - 0.5 : value + 0.5);
}

uint32_t HatToPov(uint8_t hat) {
    switch (hat) {
        case kHostHatUp: return 0;
        case kHostHatUp | kHostHatRight: return 4500;
        case kHostHatRight: return 9000;
        case kHostHatDown | kHostHatRight: return 13500;
        case kHostHatDown: return 18000;
        case kHostHatDown | kHostHatLeft: return 22500;
        case kHostHatLeft: return 27000;
        case kHostHatUp | kHostHatLeft: return 31500;
        // No direction, or opposite directions together, counts as centred.
        default: return kHostHatCentred;
    }
}

bool ReadSdl(SDL_Joystick* joystick, HostJoystickRaw* raw) {
    if (!SDL_JoystickGetAttached(joystick)) return false;
    // Refreshes the values the getters below return, so a poll does not depend on the event loop
    // having run.
    SDL_JoystickUpdate();
    raw->axisCount = SDL_JoystickNumAxes(joystick);
    raw->x = SDL_JoystickGetAxis(joystick, 0);
    raw->y = SDL_JoystickGetAxis(joystick, 1);
    raw->hasHat = SDL_JoystickNumHats(joystick) > 0;
    raw->hat = raw->hasHat ? SDL_JoystickGetHat(joystick, 0) : 0;
    const int buttons = SDL_JoystickNumButtons(joystick);
    // Buttons the device lacks read as released.
    for (int i = 0; i < 4; ++i) raw->buttons[i] = i < buttons && SDL_JoystickGetButton(joystick, i);
    return true;
}

}  // namespace

HostJoystickState HostJoystickMapRaw(const HostJoystickRaw& raw, int32_t minimum, int32_t maximum,
                                     uint32_t deadZone) {
    HostJoystickState state;
    state.x = MapAxis(raw.x, minimum, maximum, deadZone);
    state.y = MapAxis(raw.y, minimum, maximum, deadZone);
    state.pov = raw.hasHat ? HatToPov(raw.hat) : kHostHatCentred;
    for (int i = 0; i < 4; ++i) state.buttons[i] = raw.buttons[i] ? 0x80 : 0;
    return state;
}

bool HostJoystickOpen() {
    // Releases a device still open and restores the default range and dead zone, even if the open
    // then fails.
    HostJoystickClose();
    if (g_joystick.injected) {
        // An unsuitable injected joystick fails the open instead of falling back to a real one.
        if (g_joystick.injected->axisCount < 2) return false;
        g_joystick.open = true;
        g_joystick.usesInjected = true;
        return true;
    }
    // Checked after the injected joystick, which therefore works without a display.
    if (HostInputHeadless()) return false;
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0 && SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        SDL_Joystick* joystick = SDL_JoystickOpen(i);
        if (!joystick) continue;
        if (SDL_JoystickNumAxes(joystick) < 2) {
            SDL_JoystickClose(joystick);
            continue;
        }
        g_joystick.sdl = joystick;
        g_joystick.open = true;
        return true;
    }
    return false;
}

void HostJoystickClose() {
    if (g_joystick.sdl) SDL_JoystickClose(g_joystick.sdl);
    g_joystick.sdl = nullptr;
    g_joystick.open = false;
    g_joystick.usesInjected = false;
    g_joystick.minimum = -32768;
    g_joystick.maximum = 32767;
    g_joystick.deadZone = 0;
}

bool HostJoystickIsOpen() { return g_joystick.open; }

bool HostJoystickSetRange(int32_t minimum, int32_t maximum) {
    // An empty or inverted range is refused, leaving the previous one in force.
    if (!g_joystick.open || minimum >= maximum) return false;
    g_joystick.minimum = minimum;
    g_joystick.maximum = maximum;
    return true;
}

bool HostJoystickSetDeadZone(uint32_t tenThousandths) {
    if (!g_joystick.open || tenThousandths > 10000) return false;
    g_joystick.deadZone = tenThousandths;
    return true;
}

bool HostJoystickPoll(HostJoystickState* out) {
    HostJoystickRaw raw;
    bool ok = false;
    if (g_joystick.open && g_joystick.usesInjected && g_joystick.injected) {
        raw = *g_joystick.injected;
        ok = true;
    } else if (g_joystick.open && g_joystick.sdl) {
        ok = ReadSdl(g_joystick.sdl, &raw);
    }
    if (!ok) {
        // On failure the caller gets a neutral state, not stale input; the device is not closed
        // here.
        if (out) *out = HostJoystickState{};
        return false;
    }
    if (out) *out = HostJoystickMapRaw(raw, g_joystick.minimum, g_joystick.maximum, g_joystick.deadZone);
    return true;
}

void HostJoystickInject(const HostJoystickRaw* raw) {
    g_joystick.injected = raw;
    // Only a device opened from injected state is closed; an open real joystick is untouched.
    if (!raw && g_joystick.usesInjected) HostJoystickClose();
}

void HostJoystickDeviceRemoved(int32_t sdlInstanceId) {
    // Instance ids differ from the indices used for opening; removal of another joystick is
    // ignored.
    if (g_joystick.sdl && SDL_JoystickInstanceID(g_joystick.sdl) == sdlInstanceId) HostJoystickClose();
}

}  // namespace velmora
