#include "platform/input/keyboard.h"

#include "host/input/host_keyboard.h"
#include "platform/input/mouse.h"

namespace velmora {

KeyTable KeyHeld{};
KeyTable KeyThisFrame{};
KeyTable KeyReleased{};
KeyTable KeyPrevFrame{};
KeyTable KeyPrevReleased{};

namespace {

// Hook and ring state of the keyboard service; globals for the same reason
// as the tables (one keyboard, shared by every reader).
KeyTable g_keyRing{};   // 128 pairs (virtual key, flag byte)
uint8_t g_ringWrite = 0;  // byte positions, wrapping at 256
uint8_t g_ringRead = 0;
uintptr_t g_hookHandle = 0;
int32_t g_hookCount = 0;
uint32_t g_snapshotCounter = 0;

uint8_t CurrentFlags() {
    uint8_t flags = kKeyFlagDown;
    if (KeyHeld[kVkControl]) flags |= kKeyFlagCtrl;
    if (KeyHeld[kVkMenu]) flags |= kKeyFlagAlt;
    if (KeyHeld[kVkShift]) flags |= kKeyFlagShift;
    return flags;
}

void PushPair(uint8_t key, uint8_t flags) {
    // One pair slot always stays free so that a full ring differs from an
    // empty one: 127 pairs fit.
    if (uint8_t(g_ringWrite + 2) == g_ringRead) return;
    g_keyRing[g_ringWrite] = key;
    g_keyRing[uint8_t(g_ringWrite + 1)] = flags;
    g_ringWrite = uint8_t(g_ringWrite + 2);
}

void RecordDown(uint8_t key) {
    const uint8_t flags = CurrentFlags();
    KeyHeld[key] = flags;
    KeyThisFrame[key] = flags;
    PushPair(key, flags);
}

void RecordUp(uint8_t key) {
    KeyHeld[key] = 0;
    KeyReleased[key] = 1;
}

// The left/right (or keypad) code the hook derives from a generic key, 0 for
// none.
uint8_t DerivedKey(uint8_t key, uint32_t info) {
    const bool extended = (info >> 24) & 1;
    const uint8_t scanCode = uint8_t(info >> 16);
    switch (key) {
        case kVkReturn: return extended ? kVkKeypadEnter : 0;
        case kVkShift: return scanCode == 0x2A ? kVkLeftShift : kVkRightShift;
        case kVkControl: return extended ? kVkRightControl : kVkLeftControl;
        case kVkMenu: return extended ? kVkRightMenu : kVkLeftMenu;
        default: return 0;
    }
}

bool AffectsMouseModifiers(uint8_t key) {
    return key == kVkReturn || key == kVkShift || key == kVkControl || key == kVkMenu;
}

void ClearAll() {
    g_ringWrite = 0;
    g_ringRead = 0;
    g_keyRing.fill(0);
    KeyHeld.fill(0);
    KeyThisFrame.fill(0);
    KeyReleased.fill(0);
    KeyPrevFrame.fill(0);
    KeyPrevReleased.fill(0);
}

}  // namespace

KeyboardReader::KeyboardReader() {
    if (g_hookCount < 0) g_hookCount = 0;
    ++g_hookCount;
    seen = g_snapshotCounter;
    if (g_hookHandle == 0) {
        ClearAll();
        // A failed installation leaves the handle 0; the next reader tries again.
        g_hookHandle = InstallHostKeyboardHook(&KeyboardHookProc);
    }
}

KeyboardReader::~KeyboardReader() { RemoveKeyboardHook(); }

KeyboardReader& MainLoopKeyboardReader() {
    static KeyboardReader reader;
    return reader;
}

KeyboardReader& FrameKeyboardReader() {
    static KeyboardReader reader;
    return reader;
}

void RemoveKeyboardHook() {
    if (g_hookCount > 0) --g_hookCount;
    if (g_hookCount == 0 && g_hookHandle != 0) {
        RemoveHostKeyboardHook(g_hookHandle);
        g_hookHandle = 0;
    }
}

bool KeyboardHookInstalled() { return g_hookHandle != 0; }

void SnapshotKeyboard(KeyboardReader& reader) {
    if (reader.seen == g_snapshotCounter) {
        KeyPrevFrame = KeyThisFrame;
        KeyPrevReleased = KeyReleased;
        ++g_snapshotCounter;
        KeyThisFrame = KeyHeld;
        KeyReleased.fill(0);
    }
    reader.seen = g_snapshotCounter;
}

bool IsKeyPressed(uint8_t key) {
    return KeyThisFrame[key] != 0 && (KeyPrevFrame[key] == 0 || KeyPrevReleased[key] != 0);
}

bool IsKeyReleased(uint8_t key) {
    return (KeyPrevFrame[key] != 0 && KeyThisFrame[key] == 0) || KeyReleased[key] != 0;
}

void GetKeyInfo(uint8_t key, uint8_t* state, uint8_t* pressed, uint8_t* released) {
    if (state) *state = KeyPrevFrame[key];
    if (pressed) *pressed = IsKeyPressed(key) ? 1 : 0;
    if (released) *released = IsKeyReleased(key) ? 1 : 0;
}

uint8_t ClearKey(uint8_t key) {
    KeyPrevReleased[key] = 0;
    KeyPrevFrame[key] = 0;
    KeyHeld[key] = 0;
    KeyThisFrame[key] = 0;
    KeyReleased[key] = 0;
    return key;
}

bool PopKeyEvent(uint8_t* key, uint8_t* flags) {
    if (key) *key = 0;
    if (flags) *flags = 0;
    if (g_ringRead == g_ringWrite) return false;
    if (key) *key = g_keyRing[g_ringRead];
    if (flags) *flags = g_keyRing[uint8_t(g_ringRead + 1)];
    g_ringRead = uint8_t(g_ringRead + 2);
    return true;
}

void PushKeyDown(uint8_t key) { RecordDown(key); }

void KeyboardHookProc(int code, uint32_t keyCode, uint32_t info) {
    if (code != 0 || keyCode > 255) return;
    const uint8_t key = uint8_t(keyCode);
    const uint8_t derived = DerivedKey(key, info);
    if (info & 0x80000000u) {
        RecordUp(key);
        if (derived) RecordUp(derived);
    } else {
        RecordDown(key);
        // After the generic key is stored, so a derived modifier's flags
        // include that modifier.
        if (derived) PushKeyDown(derived);
    }
    if (AffectsMouseModifiers(key)) UpdateMouseModifiers();
}

}  // namespace velmora
