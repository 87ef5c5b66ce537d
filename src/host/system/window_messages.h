// The window messages of the main window, numbered as the game's window
// procedure expects them (the classic desktop numbering, which the key and
// mouse handlers and the settings file also assume).
//
// A message is {message, wParam, lParam}. Key messages carry the virtual key
// in wParam and, in lParam, the repeat count (bits 0..15), the scan code
// (16..23), the extended-key bit (24), the Alt bit (29), the key's previous
// state = auto-repeat (30) and the transition bit (31, set on release).
// Mouse messages carry the client position in lParam (x low 16 bits, y high
// 16 bits, both signed) and the held buttons in wParam.
#pragma once

#include <cstdint>

namespace velmora {

using WindowHandle = uint32_t;  // 0: no window

struct HostMessage {
    WindowHandle window = 0;
    uint32_t message = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
};

inline constexpr uint32_t kMsgDestroy = 0x0002;
inline constexpr uint32_t kMsgMove = 0x0003;
inline constexpr uint32_t kMsgSize = 0x0005;
inline constexpr uint32_t kMsgActivate = 0x0006;
inline constexpr uint32_t kMsgPaint = 0x000F;
inline constexpr uint32_t kMsgClose = 0x0010;
inline constexpr uint32_t kMsgQuit = 0x0012;
inline constexpr uint32_t kMsgEraseBackground = 0x0014;
inline constexpr uint32_t kMsgActivateApp = 0x001C;
inline constexpr uint32_t kMsgSetCursor = 0x0020;
inline constexpr uint32_t kMsgGetMinMaxInfo = 0x0024;
inline constexpr uint32_t kMsgKeyDown = 0x0100;
inline constexpr uint32_t kMsgKeyUp = 0x0101;
inline constexpr uint32_t kMsgChar = 0x0102;
inline constexpr uint32_t kMsgSysKeyDown = 0x0104;
inline constexpr uint32_t kMsgSysKeyUp = 0x0105;
inline constexpr uint32_t kMsgMouseMove = 0x0200;
inline constexpr uint32_t kMsgLButtonDown = 0x0201;
inline constexpr uint32_t kMsgLButtonUp = 0x0202;
inline constexpr uint32_t kMsgLButtonDblClk = 0x0203;
inline constexpr uint32_t kMsgRButtonDown = 0x0204;
inline constexpr uint32_t kMsgRButtonUp = 0x0205;
inline constexpr uint32_t kMsgRButtonDblClk = 0x0206;
inline constexpr uint32_t kMsgMButtonDown = 0x0207;
inline constexpr uint32_t kMsgMButtonUp = 0x0208;
inline constexpr uint32_t kMsgMButtonDblClk = 0x0209;
inline constexpr uint32_t kMsgMoving = 0x0216;
// Registered messages (named, numbered at run time) start here.
inline constexpr uint32_t kMsgFirstRegistered = 0xC000;

// What a get-min-max-info message points at (lParam): the window's largest
// size and tracking size, which the procedure may lower.
struct MinMaxInfo {
    int32_t reservedX = 0, reservedY = 0;
    int32_t maxSizeX = 0, maxSizeY = 0;
    int32_t maxPositionX = 0, maxPositionY = 0;
    int32_t minTrackSizeX = 0, minTrackSizeY = 0;
    int32_t maxTrackSizeX = 0, maxTrackSizeY = 0;
};

// What a moving message points at (lParam): the window's proposed place on
// the screen, which the procedure may change (right and bottom exclusive).
struct WindowRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// Low word of a set-cursor message's lParam: the pointer is over the client area.
inline constexpr int64_t kHitClient = 1;

// wParam of kMsgSize.
inline constexpr uint64_t kSizeRestored = 0;
inline constexpr uint64_t kSizeMinimized = 1;
inline constexpr uint64_t kSizeMaximized = 2;

// wParam bits of mouse messages.
inline constexpr uint64_t kMouseKeyLeft = 0x0001;
inline constexpr uint64_t kMouseKeyRight = 0x0002;
inline constexpr uint64_t kMouseKeyShift = 0x0004;
inline constexpr uint64_t kMouseKeyControl = 0x0008;
inline constexpr uint64_t kMouseKeyMiddle = 0x0010;

// The one step of the mouse wheel the game counts.
inline constexpr int kWheelStep = 120;

// lParam bits of key messages.
inline constexpr int64_t kKeyExtendedBit = int64_t(1) << 24;
inline constexpr int64_t kKeyAltBit = int64_t(1) << 29;
inline constexpr int64_t kKeyRepeatBit = int64_t(1) << 30;
inline constexpr int64_t kKeyReleaseBit = int64_t(1) << 31;

inline constexpr int64_t PackPoint(int x, int y) {
    return int64_t((uint32_t(uint16_t(int16_t(x)))) | (uint32_t(uint16_t(int16_t(y))) << 16));
}
inline constexpr int PointX(int64_t lParam) { return int16_t(uint16_t(lParam & 0xFFFF)); }
inline constexpr int PointY(int64_t lParam) { return int16_t(uint16_t((lParam >> 16) & 0xFFFF)); }

// lParam of a key message from its parts.
inline constexpr int64_t PackKeyData(int scanCode, bool extended, bool alt, bool repeat, bool release) {
    return int64_t(1) | (int64_t(scanCode & 0xFF) << 16) | (extended ? kKeyExtendedBit : 0) |
           (alt ? kKeyAltBit : 0) | (repeat ? kKeyRepeatBit : 0) | (release ? kKeyReleaseBit : 0);
}

}  // namespace velmora
