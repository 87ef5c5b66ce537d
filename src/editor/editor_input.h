// The keys the editor reads, as virtual-key codes, and its three questions
// about them (always through the player's key map).
#pragma once

#include <cstdint>

#include "platform/input/game_keys.h"
#include "platform/trig/fast_trig.h"

namespace velmora {

enum EditorKey : uint32_t {
    kVkLeftMouse = 1,
    kVkRightMouse = 2,
    kVkMiddle = 4,
    kVkBack = 8,
    kVkTab = 9,
    kVkEnter = 13,
    kVkShiftKey = 16,
    kVkCtrl = 17,
    kVkEscape = 27,
    kVkSpace = 32,
    kVkPageUp = 33,
    kVkPageDown = 34,
    kVkEnd = 35,
    kVkHome = 36,
    kVkLeft = 37,
    kVkUp = 38,
    kVkRight = 39,
    kVkDown = 40,
    kVkInsert = 45,
    kVkDelete = 46,
    kVkF1 = 112,
    kVkSemicolon = 186,
    kVkEquals = 187,
    kVkComma = 188,
    kVkMinus = 189,
    kVkPeriod = 190,
    kVkSlash = 191,
    kVkGrave = 192,
    kVkBackslash = 220,
    kVkApostrophe = 222,
};

inline bool EdPressed(uint32_t key) { return IsGameKeyPressed(key, 1) != 0; }
inline bool EdReleased(uint32_t key) { return IsGameKeyReleased(key, 1) != 0; }
inline bool EdDown(uint32_t key) { return IsGameKeyDown(key, 1) != 0; }
inline bool CtrlDown() { return EdDown(kVkCtrl); }
inline bool ShiftDown() { return EdDown(kVkShiftKey); }

inline float EditorSin(float a) { return FastCos(a - kHalfPi); }

}  // namespace velmora
