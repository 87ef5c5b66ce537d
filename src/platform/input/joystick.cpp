/*
 * Turns the polled device state into one word of bits and keeps the word of the previous poll
 * beside it, so that callers can compare the two. Poll reads the device only after Open has
 * succeeded; hasDevice_ records that and decides whether Release closes it.
 */
#include "platform/input/joystick.h"

namespace velmora {

uint32_t JoystickButtons(const HostJoystickState& state) {
    const bool b0 = state.buttons[0] & 0x80;
    const bool b1 = state.buttons[1] & 0x80;
    const bool b2 = state.buttons[2] & 0x80;
    const bool b3 = state.buttons[3] & 0x80;
    // Button bits need exactly one of these four held; with two held, only direction and hat bits
    // remain.
    const int held = int(b0) + int(b1) + int(b2) + int(b3);
    const bool alone0 = held == 1 && b0;
    const bool alone1 = held == 1 && b1;
    const bool alone2 = held == 1 && b2;
    const bool alone3 = held == 1 && b3;
    const bool up = state.y < 0, down = state.y > 0, left = state.x < 0, right = state.x > 0;

    uint32_t bits = 0;
    // Button 2 alone replaces the plain directions: with up and left it gives 0x0040 | 0x0100 =
    // 0x0140. Button 1 alone keeps them, so with up it gives 0x0401.
    if (!alone2) {
        if (up) bits |= kJoyUp;
        if (down) bits |= kJoyDown;
        if (left) bits |= kJoyLeft;
        if (right) bits |= kJoyRight;
    }
    if (alone3) bits |= kJoyButton3;
    if (alone0) bits |= kJoyButton0;
    if (alone2 && up) bits |= kJoyButton2Up;
    if (alone2 && down) bits |= kJoyButton2Down;
    if ((alone1 || alone2) && left) bits |= kJoyShiftLeft;
    if ((alone1 || alone2) && right) bits |= kJoyShiftRight;
    if (alone1 && up) bits |= kJoyButton1Up;
    if (alone1 && down) bits |= kJoyButton1Down;
    switch (state.pov) {
        case 0: bits |= kJoyHatForward; break;
        case 9000: bits |= kJoyHatRight; break;
        case 18000: bits |= kJoyHatBack; break;
        case 27000: bits |= kJoyHatLeft; break;
        default: break;  // centred, diagonal or no hat
    }
    return bits;
}

namespace {
// Static like the device object it wraps; opened at start-up, released at
// shutdown and again (harmlessly) at exit.
Joystick g_joystick;
}  // namespace

Joystick& GameJoystick() { return g_joystick; }

Joystick::~Joystick() { Release(); }

void Joystick::Open() {
    Release();
    if (!HostJoystickOpen()) return;
    if (!HostJoystickSetRange(-kJoystickRange, kJoystickRange) || !HostJoystickSetDeadZone(kJoystickDeadZone)) {
        // Closed directly because hasDevice_ is still false, and Release would skip the close.
        HostJoystickClose();
        return;
    }
    hasDevice_ = true;
}

void Joystick::Poll() {
    previousButtons = buttons;
    if (!hasDevice_ || !enabled) {
        // Both words are cleared, so switching off does not look like a button release.
        previousButtons = 0;
        buttons = 0;
        return;
    }
    HostJoystickState state;
    if (!HostJoystickPoll(&state)) {
        // Re-acquire: a device that went away is looked for again.
        buttons = 0;
        // Open starts with Release, which clears hasDevice_; if it then finds no device, later
        // polls give 0 until Open is called again.
        if (!HostJoystickIsOpen()) Open();
        return;
    }
    buttons = JoystickButtons(state);
}

void Joystick::Release() {
    if (hasDevice_) HostJoystickClose();
    hasDevice_ = false;
}

}  // namespace velmora
