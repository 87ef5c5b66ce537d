/*
 * Answers game key queries from the keyboard tables through GameKeyMap, or from four scripted
 * slots while scripted input is on. UpdateGameKeyStates copies KeyThisFrame, so it belongs after
 * the keyboard snapshot; it also shifts the scripted copies that the pressed and released queries
 * compare. StepScriptedCursor moves the shared GameMousePos toward the script's target.
 */
#include "platform/input/game_keys.h"

#include <cmath>

#include "platform/base/trunc_to_int.h"
#include "platform/input/fast_mouse.h"

namespace velmora {

KeyTable GameKeyMap = [] {
    KeyTable map{};
    for (int i = 0; i < 256; ++i) map[i] = uint8_t(i);
    return map;
}();
KeyTable GameKeyState{};
ScriptedInputBlock ScriptedInput;
GameMousePosition GameMousePos;

bool IsScriptedInputOn() { return ScriptedInput.enabled.load() != 0; }

void SetDefaultKeyMap() {
    for (int i = 0; i < 256; ++i) GameKeyMap[i] = uint8_t(i);
}

void UpdateGameKeyStates() {
    for (int i = 0; i < 256; ++i) GameKeyState[i] = KeyThisFrame[GameKeyMap[i]];
    // The mouse goes in after the loop, which would otherwise overwrite what it enters.
    if (FastMouse* mouse = GetFastMouse()) mouse->GetButtons(GameKeyState.data());
    if (IsScriptedInputOn()) {
        for (int i = 0; i < 4; ++i) {
            // The old copy moves before the new one is taken, or no change between updates would
            // show.
            ScriptedInput.keysPrevFrame[i] = ScriptedInput.keysThisFrame[i];
            ScriptedInput.keysThisFrame[i] = ScriptedInput.keys[i];
        }
    }
}

int IsGameKeyPressed(uint32_t key, int mapped) {
    const uint8_t k = uint8_t(key);
    if (mapped == 0) return IsKeyPressed(k) ? 1 : 0;
    if (!IsScriptedInputOn()) return IsKeyPressed(GameKeyMap[k]) ? 1 : 0;
    for (int i = 0; i < 4; ++i) {
        // Compared slot by slot: a slot going from 0 to 65 reports key 65 as pressed until the
        // next update, when both copies hold 65.
        if (ScriptedInput.keysThisFrame[i] == k && ScriptedInput.keysPrevFrame[i] != k) return 1;
    }
    return 0;
}

int IsGameKeyReleased(uint32_t key, int mapped) {
    const uint8_t k = uint8_t(key);
    if (mapped == 0) return IsKeyReleased(k) ? 1 : 0;
    if (!IsScriptedInputOn()) return IsKeyReleased(GameKeyMap[k]) ? 1 : 0;
    for (int i = 0; i < 4; ++i) {
        if (ScriptedInput.keysPrevFrame[i] == k && ScriptedInput.keysThisFrame[i] != k) return 1;
    }
    return 0;
}

int IsGameKeyDown(uint32_t key, int mapped) {
    const uint8_t k = uint8_t(key);
    if (mapped != 0 && IsScriptedInputOn()) {
        for (int i = 0; i < 4; ++i) {
            // Reads the live slots, so a change by the script shows before the next update.
            if (ScriptedInput.keys[i] == k) return 1;
        }
        return 0;
    }
    return GameKeyState[k];
}

void StepScriptedCursor() {
    if (!IsScriptedInputOn()) return;
    int32_t x = GameMousePos.x.load();
    int32_t y = GameMousePos.y.load();
    const int32_t targetX = ScriptedInput.cursorTargetX;
    const int32_t targetY = ScriptedInput.cursorTargetY;
    const float dx = float(targetX - x);
    const float dy = float(targetY - y);
    const float d = std::sqrt(dx * dx + dy * dy);
    if (!(d > 6.0f)) {  // also when not a number
        x = targetX;
        y = targetY;
    } else {
        // Each part of the 6-pixel step is cut toward zero: an offset of (30, 40) has length 50
        // and moves (3, 4).
        x += int16_t(TruncToInt(dx / d * 6.0f));
        y += int16_t(TruncToInt(dy / d * 6.0f));
    }
    GameMousePos.x.store(x);
    GameMousePos.y.store(y);
    if (FastMouse* mouse = GetFastMouse()) mouse->MoveTo(x, y);
}

// Exact equality can be reached because the last step, from 6 pixels or less, lands on the target
// itself.
int IsScriptedCursorAtTarget() {
    return GameMousePos.x.load() == ScriptedInput.cursorTargetX &&
                   GameMousePos.y.load() == ScriptedInput.cursorTargetY
               ? 1
               : 0;
}

}  // namespace velmora
