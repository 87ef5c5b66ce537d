// The global mouse state the game reads per frame: held buttons, position,
// per-button click / release / double-click records and an ordered event
// queue. Mouse messages reach it through a host mouse hook (installed by the
// first live MouseReader) on the main thread and, while the exclusive mouse
// exists, through FastMouse's thread. Every access takes the state's lock,
// so the two writers never tear a record or the queue.
#pragma once

#include <cstdint>

namespace velmora {

enum : uint8_t {
    kMouseLeft = 0x10,
    kMouseRight = 0x20,
    kMouseMiddle = 0x40,
    kMouseButtonMask = 0x70,
    kMouseDown = 0x01,
    kMouseUp = 0x02,
    kMouseDoubleClick = 0x04,
    kMouseKindMask = 0x07,
};

// Window mouse messages the state understands.
enum : uint32_t {
    kWmMouseMove = 0x200,
    kWmLeftButtonDown = 0x201,
    kWmLeftButtonUp = 0x202,
    kWmLeftButtonDoubleClick = 0x203,
    kWmRightButtonDown = 0x204,
    kWmRightButtonUp = 0x205,
    kWmRightButtonDoubleClick = 0x206,
    kWmMiddleButtonDown = 0x207,
    kWmMiddleButtonUp = 0x208,
    kWmMiddleButtonDoubleClick = 0x209,
};

// One event of a button in a snapshot period; modifiers 0 = no event (a real
// one always has bit 0 set).
struct MouseClick {
    uint16_t modifiers = 0;
    uint16_t x = 0;
    uint16_t y = 0;
};

// code = button bit | kind bit, e.g. 0x11 left down, 0x22 right up.
struct MouseEvent {
    uint8_t code = 0;
    uint8_t modifiers = 0;
    int16_t x = 0;
    int16_t y = 0;
};

inline constexpr int kMouseEventQueueSize = 256;  // 255 fit

class MouseReader {
public:
    MouseReader();
    ~MouseReader();
    MouseReader(const MouseReader&) = delete;
    MouseReader& operator=(const MouseReader&) = delete;

    uint32_t seen = 0;
};

// The program's two readers, as for the keyboard.
MouseReader& MainLoopMouseReader();
MouseReader& FrameMouseReader();

void RemoveMouseHook();
bool MouseHookInstalled();

// The hook: code 0 only; the point in client coordinates.
void MouseHookProc(int code, uint32_t message, int32_t x, int32_t y);
// Enters one mouse message (move, down, up, double-click) into the state.
void ProcessMouseMessage(uint32_t message, int32_t x, int32_t y);
// modifiers := 1 plus 0x80 Shift, 0x40 Alt, 0x20 Ctrl from the keyboard's
// previous-frame table.
void UpdateMouseModifiers();

void SnapshotMouse(MouseReader& reader);

uint8_t IsLeftButtonDown();
uint8_t IsRightButtonDown();
uint8_t IsMiddleButtonDown();
uint8_t GetMouseButtons();
uint8_t GetMouseModifiers();
uint16_t GetMouseX();
uint16_t GetMouseY();

// From the last snapshot's records: 1 when the event happened; modifiers
// masked with 0xE0. Any output may be null.
int GetLeftClick(uint8_t* modifiers, uint16_t* x, uint16_t* y);
int GetRightClick(uint8_t* modifiers, uint16_t* x, uint16_t* y);
int GetMiddleClick(uint8_t* modifiers, uint16_t* x, uint16_t* y);
int GetLeftRelease(uint8_t* modifiers, uint16_t* x, uint16_t* y);
int GetRightRelease(uint8_t* modifiers, uint16_t* x, uint16_t* y);
int GetMiddleRelease(uint8_t* modifiers, uint16_t* x, uint16_t* y);

// Takes the first queued event sharing a button bit and a kind bit with
// mask, discarding the non-matching ones before it. 0 when none is left.
int PopMouseEvent(MouseEvent* out, uint8_t mask);
// Empties the queue and resets buttons, modifiers and the current records
// (not the snapshot records); the position stays the pointer's place.
void FlushMouseInput();

}  // namespace velmora
