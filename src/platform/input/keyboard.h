// The keyboard as the game reads it: five key tables indexed by Windows
// virtual-key code, a ring of key events, and a per-frame snapshot so that
// every reader in a frame sees the same held / pressed / released answers.
//
// Key events arrive through a keyboard hook installed with the host keyboard
// device (host/input/host_keyboard.h) by the first live KeyboardReader. Main
// thread only.
#pragma once

#include <array>
#include <cstdint>

namespace velmora {

using KeyTable = std::array<uint8_t, 256>;

// Flag byte of a key-down: bit 0 always, plus the modifiers held when the
// key went down.
enum : uint8_t {
    kKeyFlagDown = 0x01,
    kKeyFlagCtrl = 0x20,
    kKeyFlagAlt = 0x40,
    kKeyFlagShift = 0x80,
};

// Virtual keys the tables give a meaning of their own.
enum : uint8_t {
    kVkLeftButton = 1,
    kVkRightButton = 2,
    kVkMiddleButton = 4,
    kVkReturn = 13,
    kVkShift = 16,
    kVkControl = 17,
    kVkMenu = 18,
    kVkKeypadEnter = 95,  // derived: Enter with the extended bit
    kVkLeftShift = 160,
    kVkRightShift = 161,
    kVkLeftControl = 162,
    kVkRightControl = 163,
    kVkLeftMenu = 164,
    kVkRightMenu = 165,
};

// The tables. Global because every reader of the frame shares them; the hook
// writes them as keys change.
extern KeyTable KeyHeld;          // 0 up, else the flag byte of the last down
extern KeyTable KeyThisFrame;     // KeyHeld at the snapshot plus every down since
extern KeyTable KeyReleased;      // 1 when the key went up since the snapshot
extern KeyTable KeyPrevFrame;     // KeyThisFrame of the previous frame
extern KeyTable KeyPrevReleased;  // KeyReleased of the previous frame

// A reader of the per-frame snapshot: the snapshot counter its owner last
// saw. The first reader constructed installs the keyboard hook and clears
// every table; the destructor gives its reference back (RemoveKeyboardHook).
class KeyboardReader {
public:
    KeyboardReader();
    ~KeyboardReader();
    KeyboardReader(const KeyboardReader&) = delete;
    KeyboardReader& operator=(const KeyboardReader&) = delete;

    uint32_t seen = 0;
};

// The program's two readers: the main loop's, and the one of the scene and
// shell frames. Created on first use (so tests that never ask for them get
// fresh tables from their own readers) and kept to the end of the run.
KeyboardReader& MainLoopKeyboardReader();
KeyboardReader& FrameKeyboardReader();

void RemoveKeyboardHook();
bool KeyboardHookInstalled();

// Rolls the tables into a new frame when no other reader did since this
// reader's last call.
void SnapshotKeyboard(KeyboardReader& reader);

// state = KeyPrevFrame[key]; pressed and released as 0 or 1. Any output may
// be null.
void GetKeyInfo(uint8_t key, uint8_t* state, uint8_t* pressed, uint8_t* released);
bool IsKeyPressed(uint8_t key);
bool IsKeyReleased(uint8_t key);
// Forgets a consumed key: neither pressed nor released until it goes down
// again. Returns the key.
uint8_t ClearKey(uint8_t key);
// Takes the oldest ring pair; (0, 0) when the ring is empty. Returns whether
// a pair was taken.
bool PopKeyEvent(uint8_t* key, uint8_t* flags);
// Records a down event of a key code the hook derives (flags, tables, ring).
void PushKeyDown(uint8_t key);

// The hook itself: code 0 only; info is the Windows key information word
// (scan code 16-23, extended bit 24, up bit 31).
void KeyboardHookProc(int code, uint32_t key, uint32_t info);

// The main loop's step after SnapshotKeyboard and before the mouse
// snapshot: enters the mouse buttons as keys 1, 2 and 4 from the mouse state
// and the click and release records of the last mouse snapshot.
void EnterMouseButtonsAsKeys();

}  // namespace velmora
