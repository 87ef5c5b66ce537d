/*
 * Enters the mouse buttons into the keyboard's tables so they read like keys, taking clicks and
 * releases from the last SnapshotMouse; each run shifts the current entries to previous, so a
 * second run in one frame would overwrite them.
 */
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"

namespace velmora {

void EnterMouseButtonsAsKeys() {
    struct Pair {
        uint8_t key;
        uint8_t bit;
        int (*click)(uint8_t*, uint16_t*, uint16_t*);
        int (*release)(uint8_t*, uint16_t*, uint16_t*);
    };
    static constexpr Pair kPairs[] = {
        {kVkLeftButton, kMouseLeft, &GetLeftClick, &GetLeftRelease},
        {kVkRightButton, kMouseRight, &GetRightClick, &GetRightRelease},
        {kVkMiddleButton, kMouseMiddle, &GetMiddleClick, &GetMiddleRelease},
    };
    const uint8_t buttons = GetMouseButtons();
    for (const Pair& pair : kPairs) {
        const uint8_t k = pair.key;
        KeyPrevReleased[k] = KeyReleased[k];
        KeyPrevFrame[k] = KeyThisFrame[k];
        const uint8_t held = buttons & pair.bit;
        KeyHeld[k] = held;
        // A press and release between two frames leaves held at 0, but the click record still
        // marks the key.
        KeyThisFrame[k] = (held || pair.click(nullptr, nullptr, nullptr)) ? 1 : 0;
        KeyReleased[k] = pair.release(nullptr, nullptr, nullptr) ? 1 : 0;
    }
}

}  // namespace velmora
