/*
 * Keeps the shared mouse state, fed by mouse messages and read back frame by frame.
 * ProcessMouseMessage updates the pointer, the held buttons and the live records, and queues
 * button events. SnapshotMouse copies the live records to the frame records, which the click and
 * release getters read, so those show nothing new until the next snapshot. Buttons, position and
 * the queue bypass the snapshot and are current at once. Modifiers do not come with the messages:
 * UpdateMouseModifiers has to run first for an event to carry the present Shift, Alt and Ctrl.
 */
#include "platform/input/mouse.h"

#include <array>
#include <mutex>

#include "host/input/host_mouse.h"
#include "platform/input/keyboard.h"

namespace velmora {

namespace {

struct CurrentRecord {
    uint8_t kind = 0;  // 1 down, 2 up, 4 double-click
    uint8_t modifiers = 1;
    uint16_t x = 0;
    uint16_t y = 0;
};

struct ButtonRecords {
    MouseClick click;
    MouseClick release;
    MouseClick doubleClick;
};

// The one mouse of the program. Written by the main thread's hook and by the
// exclusive mouse's thread, read by the main thread: the lock keeps every
// record whole.
struct MouseState {
    std::mutex lock;
    uint8_t buttons = 0;
    uint8_t modifiers = 1;
    uint16_t x = 0, y = 0;
    std::array<CurrentRecord, 3> current{};
    // live collects events since the last snapshot; frame holds the finished period for the
    // getters and changes only in SnapshotMouse and when the hook is installed.
    std::array<ButtonRecords, 3> live{};
    std::array<ButtonRecords, 3> frame{};
    std::array<MouseEvent, kMouseEventQueueSize> queue{};
    uint8_t queueWrite = 0, queueRead = 0;
    uintptr_t hookHandle = 0;
    int32_t hookCount = 0;
    uint32_t snapshotCounter = 0;
};
MouseState g_mouse;

constexpr uint8_t kButtonBits[3] = {kMouseLeft, kMouseRight, kMouseMiddle};

// The caller holds the lock; std::mutex is not recursive, so a Locked helper must not take it
// again.
void ResetCurrentLocked() {
    g_mouse.buttons = 0;
    g_mouse.modifiers = 1;
    g_mouse.x = g_mouse.y = 0;
    for (CurrentRecord& record : g_mouse.current) record = CurrentRecord{};
}

void PushEventLocked(uint8_t code) {
    // One slot stays empty so that equal indices mean an empty queue: with write 255 and read 0
    // the next write index wraps to 0, and the new event is dropped in favour of the older ones.
    if (uint8_t(g_mouse.queueWrite + 1) == g_mouse.queueRead) return;  // full: dropped
    MouseEvent& event = g_mouse.queue[g_mouse.queueWrite];
    event.code = code;
    event.modifiers = g_mouse.modifiers;
    event.x = int16_t(g_mouse.x);
    event.y = int16_t(g_mouse.y);
    g_mouse.queueWrite = uint8_t(g_mouse.queueWrite + 1);
}

// A stored 0xA1 returns 1 and hands out 0xA0, Shift and Ctrl; an empty record returns 0 and still
// writes zeros to the outputs.
int ReadRecord(int button, MouseClick ButtonRecords::*which, uint8_t* modifiers, uint16_t* x,
               uint16_t* y) {
    std::lock_guard<std::mutex> lock(g_mouse.lock);
    const MouseClick& record = g_mouse.frame[button].*which;
    if (modifiers) *modifiers = uint8_t(record.modifiers & 0xE0);
    if (x) *x = record.x;
    if (y) *y = record.y;
    return record.modifiers & 1;
}

}  // namespace

MouseReader::MouseReader() {
    std::lock_guard<std::mutex> lock(g_mouse.lock);
    if (g_mouse.hookCount < 0) g_mouse.hookCount = 0;
    ++g_mouse.hookCount;
    // Starting level with the counter makes this reader's first SnapshotMouse take a new snapshot,
    // unless another reader took one in between.
    seen = g_mouse.snapshotCounter;
    // Only a reader that finds no hook clears the state; later readers join without losing
    // collected input.
    if (g_mouse.hookHandle == 0) {
        ResetCurrentLocked();
        for (ButtonRecords& records : g_mouse.live) records = ButtonRecords{};
        for (ButtonRecords& records : g_mouse.frame) records = ButtonRecords{};
        g_mouse.queueWrite = g_mouse.queueRead = 0;
        g_mouse.hookHandle = InstallHostMouseHook(&MouseHookProc);
    }
}

MouseReader::~MouseReader() { RemoveMouseHook(); }

MouseReader& MainLoopMouseReader() {
    static MouseReader reader;
    return reader;
}

MouseReader& FrameMouseReader() {
    static MouseReader reader;
    return reader;
}

void RemoveMouseHook() {
    std::lock_guard<std::mutex> lock(g_mouse.lock);
    if (g_mouse.hookCount > 0) --g_mouse.hookCount;
    if (g_mouse.hookCount == 0 && g_mouse.hookHandle != 0) {
        RemoveHostMouseHook(g_mouse.hookHandle);
        g_mouse.hookHandle = 0;
    }
}

bool MouseHookInstalled() {
    std::lock_guard<std::mutex> lock(g_mouse.lock);
    return g_mouse.hookHandle != 0;
}

void MouseHookProc(int code, uint32_t message, int32_t x, int32_t y) {
    if (code == 0) ProcessMouseMessage(message, x, y);
}

void ProcessMouseMessage(uint32_t message, int32_t x, int32_t y) {
    if (message < kWmMouseMove || message > kWmMiddleButtonDoubleClick) return;
    std::lock_guard<std::mutex> lock(g_mouse.lock);
    g_mouse.x = uint16_t(x);
    g_mouse.y = uint16_t(y);
    // A move ends here; below, 0x200 would give button 0 and kind -1 and be entered as a left
    // double-click.
    if (message == kWmMouseMove) return;
    // The messages come in threes per button: 0x205 is 4 past 0x201, so 4 / 3 gives button 1,
    // right, and 4 % 3 gives kind 1, up.
    const int button = int(message - kWmLeftButtonDown) / 3;
    const int kindIndex = int(message - kWmLeftButtonDown) % 3;  // 0 down, 1 up, 2 double
    const uint8_t bit = kButtonBits[button];
    const MouseClick record{uint16_t(g_mouse.modifiers), g_mouse.x, g_mouse.y};
    CurrentRecord& current = g_mouse.current[button];
    ButtonRecords& live = g_mouse.live[button];
    current.modifiers = g_mouse.modifiers;
    current.x = g_mouse.x;
    current.y = g_mouse.y;
    switch (kindIndex) {
        case 0:
            g_mouse.buttons |= bit;
            current.kind = kMouseDown;
            // The first click of a snapshot period stands.
            if (live.click.modifiers == 0) live.click = record;
            PushEventLocked(bit | kMouseDown);
            break;
        case 1:
            g_mouse.buttons &= uint8_t(~bit);
            current.kind = kMouseUp;
            // Unlike a click, a later release replaces the earlier one, so the period's last
            // release is kept.
            live.release = record;
            PushEventLocked(bit | kMouseUp);
            break;
        default:
            g_mouse.buttons |= bit;
            current.kind = kMouseDoubleClick;
            live.doubleClick = record;
            PushEventLocked(bit | kMouseDoubleClick);
            break;
    }
}

void UpdateMouseModifiers() {
    uint8_t shift = 0, alt = 0, ctrl = 0;
    GetKeyInfo(kVkShift, &shift, nullptr, nullptr);
    GetKeyInfo(kVkMenu, &alt, nullptr, nullptr);
    GetKeyInfo(kVkControl, &ctrl, nullptr, nullptr);
    uint8_t modifiers = 1;
    if (shift) modifiers |= 0x80;
    if (alt) modifiers |= 0x40;
    if (ctrl) modifiers |= 0x20;
    std::lock_guard<std::mutex> lock(g_mouse.lock);
    g_mouse.modifiers = modifiers;
}

void SnapshotMouse(MouseReader& reader) {
    std::lock_guard<std::mutex> lock(g_mouse.lock);
    // Only a reader level with the counter turns the period over. With both readers at 5, the
    // first call copies the records and moves the counter and itself to 6; the second reader,
    // still at 5, just catches up and sees the same frame records instead of emptied ones.
    if (reader.seen == g_mouse.snapshotCounter) {
        g_mouse.frame = g_mouse.live;
        ++g_mouse.snapshotCounter;
        for (int i = 0; i < 3; ++i) {
            ButtonRecords& live = g_mouse.live[i];
            const CurrentRecord& current = g_mouse.current[i];
            // A press that followed a release within the period becomes the
            // next period's click.
            if (current.kind == kMouseDown && live.release.modifiers != 0) {
                // For press A, release, press B in one period, the frame shows A and the release,
                // and B opens the next period.
                live.click = MouseClick{current.modifiers, current.x, current.y};
            } else {
                live.click = MouseClick{};
            }
            live.release = MouseClick{};
            live.doubleClick = MouseClick{};
        }
    }
    reader.seen = g_mouse.snapshotCounter;
}

uint8_t GetMouseButtons() {
    std::lock_guard<std::mutex> lock(g_mouse.lock);
    return g_mouse.buttons;
}
uint8_t IsLeftButtonDown() { return GetMouseButtons() & kMouseLeft; }
uint8_t IsRightButtonDown() { return GetMouseButtons() & kMouseRight; }
uint8_t IsMiddleButtonDown() { return GetMouseButtons() & kMouseMiddle; }

uint8_t GetMouseModifiers() {
    std::lock_guard<std::mutex> lock(g_mouse.lock);
    return g_mouse.modifiers;
}
uint16_t GetMouseX() {
    std::lock_guard<std::mutex> lock(g_mouse.lock);
    return g_mouse.x;
}
uint16_t GetMouseY() {
    std::lock_guard<std::mutex> lock(g_mouse.lock);
    return g_mouse.y;
}

int GetLeftClick(uint8_t* m, uint16_t* x, uint16_t* y) { return ReadRecord(0, &ButtonRecords::click, m, x, y); }
int GetRightClick(uint8_t* m, uint16_t* x, uint16_t* y) { return ReadRecord(1, &ButtonRecords::click, m, x, y); }
int GetMiddleClick(uint8_t* m, uint16_t* x, uint16_t* y) { return ReadRecord(2, &ButtonRecords::click, m, x, y); }
int GetLeftRelease(uint8_t* m, uint16_t* x, uint16_t* y) { return ReadRecord(0, &ButtonRecords::release, m, x, y); }
int GetRightRelease(uint8_t* m, uint16_t* x, uint16_t* y) { return ReadRecord(1, &ButtonRecords::release, m, x, y); }
int GetMiddleRelease(uint8_t* m, uint16_t* x, uint16_t* y) { return ReadRecord(2, &ButtonRecords::release, m, x, y); }

int PopMouseEvent(MouseEvent* out, uint8_t mask) {
    std::lock_guard<std::mutex> lock(g_mouse.lock);
    while (g_mouse.queueRead != g_mouse.queueWrite) {
        const MouseEvent event = g_mouse.queue[g_mouse.queueRead];
        g_mouse.queueRead = uint8_t(g_mouse.queueRead + 1);
        // The mask needs bits from both groups: 0x13 takes left down and left up, while 0x10 alone
        // matches nothing and drains the queue.
        if ((event.code & mask & kMouseButtonMask) && (event.code & mask & kMouseKindMask)) {
            if (out) *out = event;
            return 1;
        }
    }
    return 0;
}

void FlushMouseInput() {
    std::lock_guard<std::mutex> lock(g_mouse.lock);
    g_mouse.queueRead = g_mouse.queueWrite;
    // The flush takes the input, not the pointer: its place stays as last
    // reported. Both the exclusive mouse and the window tell the place only
    // when the pointer moves, so a place reset to the corner kept the
    // pointer resting on a button from showing its hover (Play Game after
    // END GAME), drew the program's own pointer in the corner until it
    // moved (the in-game menu opened by Esc), and sent a click taken in the
    // same moment to the corner.
    const uint16_t x = g_mouse.x, y = g_mouse.y;
    // Setting the kinds to 0 also keeps SnapshotMouse from carrying a press made before the flush
    // into the next period.
    ResetCurrentLocked();
    g_mouse.x = x;
    g_mouse.y = y;
}

}  // namespace velmora
