// The joystick, reduced once per frame to one word of direction and button
// bits that the hotkeys, the player view and fortress control test like
// keys. The first attached device with at least two axes is used; the
// settings can switch it off.
#pragma once

#include <cstdint>

#include "host/input/host_joystick.h"

namespace velmora {

enum : uint32_t {
    kJoyUp = 0x0001,
    kJoyDown = 0x0002,
    kJoyLeft = 0x0004,
    kJoyRight = 0x0008,
    kJoyButton3 = 0x0010,
    kJoyButton0 = 0x0020,
    kJoyButton2Up = 0x0040,
    kJoyButton2Down = 0x0080,
    kJoyShiftLeft = 0x0100,   // button 1 or 2 alone, stick left
    kJoyShiftRight = 0x0200,  // button 1 or 2 alone, stick right
    kJoyButton1Up = 0x0400,
    kJoyButton1Down = 0x0800,
    kJoyHatForward = 0x1000,
    kJoyHatBack = 0x2000,
    kJoyHatLeft = 0x4000,
    kJoyHatRight = 0x8000,
};

inline constexpr int32_t kJoystickRange = 1000;
inline constexpr uint32_t kJoystickDeadZone = 5000;

// The button word of one device state.
uint32_t JoystickButtons(const HostJoystickState& state);

class Joystick {
public:
    ~Joystick();
    // Opens the first device with two axes, range -1000..1000 and dead zone
    // 5000 on X and Y. Without one (or when a property is refused) the
    // device stays absent and every poll gives 0.
    void Open();
    void Poll();
    void Release();

    bool HasDevice() const { return hasDevice_; }
    uint8_t enabled = 0;
    uint32_t previousButtons = 0;
    uint32_t buttons = 0;

private:
    bool hasDevice_ = false;
};

// The program's one joystick (static, like the device it stands for).
Joystick& GameJoystick();

}  // namespace velmora
