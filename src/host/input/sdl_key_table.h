// Translation of SDL keyboard scancodes into the Windows key numbering the
// game speaks: virtual-key code, keyboard scan code (set 1) and the extended
// bit. The window pump builds key messages from it and the keyboard device
// hands it to the keyboard hook.
//
// Host-internal: includes SDL.
#pragma once

#include <SDL_scancode.h>

#include <cstdint>

namespace velmora {

struct HostKeyCode {
    uint8_t virtualKey = 0;  // 0: a key the game has no code for
    uint8_t scanCode = 0;
    bool extended = false;
};

// Left and right Shift share virtual key 16 and differ by scan code (0x2A
// left, 0x36 right); the Ctrl and Alt pairs share 17 and 18 and differ by the
// extended bit (set on the right key). Keypad Enter is 13 with the extended
// bit. With numLock off the keypad digits give the cursor-block codes, as a
// Windows keyboard does.
HostKeyCode TranslateSdlKey(SDL_Scancode scancode, bool numLock = true);

}  // namespace velmora
