// The joystick of the host, standing in for a DirectInput joystick: the first
// attached device with at least two axes, its X and Y axes mapped onto a
// chosen range with a dead zone, its first point-of-view hat in hundredths
// of a degree and its first four buttons.
#pragma once

#include <cstdint>

namespace velmora {

inline constexpr uint32_t kHostHatCentred = 0xFFFFFFFFu;

struct HostJoystickState {
    int32_t x = 0, y = 0;                // in the set range; 0 inside the dead zone
    uint32_t pov = kHostHatCentred;      // 0 forward, 9000 right, ... ; centred or no hat: all ones
    uint8_t buttons[4]{};                // 0x80 held
};

// A joystick as tests describe it, in the device's raw numbers.
enum : uint8_t { kHostHatUp = 1, kHostHatRight = 2, kHostHatDown = 4, kHostHatLeft = 8 };
struct HostJoystickRaw {
    int axisCount = 2;
    int16_t x = 0, y = 0;  // -32768..32767, negative = left / forward
    bool hasHat = true;
    uint8_t hat = 0;       // kHostHat* bits, 0 centred
    bool buttons[4]{};
};

// Opens the first attached joystick with at least two axes (an injected one
// first). False when there is none. Range and dead zone reset to the
// device defaults (-32768..32767, no dead zone).
bool HostJoystickOpen();
void HostJoystickClose();
bool HostJoystickIsOpen();
// The range of the X and Y axes and their dead zone in ten-thousandths of
// the half range (5000: the inner half of each half-axis reads 0). False
// without an open device or for an empty range / a dead zone above 10000.
bool HostJoystickSetRange(int32_t minimum, int32_t maximum);
bool HostJoystickSetDeadZone(uint32_t tenThousandths);
// Reads the state; false without an open device or when it has gone away.
bool HostJoystickPoll(HostJoystickState* out);

// The raw state mapped as the device maps it (range and dead zone applied).
HostJoystickState HostJoystickMapRaw(const HostJoystickRaw& raw, int32_t minimum, int32_t maximum,
                                     uint32_t deadZone);

// Tests: a joystick that exists in place of any real one (null: none).
// The pointed-to state is read at every poll and must outlive its use.
void HostJoystickInject(const HostJoystickRaw* raw);

// The SDL feed: the device with this SDL instance id has been removed.
void HostJoystickDeviceRemoved(int32_t sdlInstanceId);

}  // namespace velmora
