// Game keys: game code asks for a game key 0..255, which the player's key
// map turns into a virtual key answered by the keyboard tables; the mouse
// buttons are game keys 1, 2 and 4. Scripted input lets the mission script
// hold four keys and glide the cursor to a target instead.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "platform/input/keyboard.h"

namespace velmora {

// Game key -> virtual key; identity by default, replaced whole by the
// settings' key remap.
extern KeyTable GameKeyMap;
// Mapped state of each game key, rebuilt by UpdateGameKeyStates.
extern KeyTable GameKeyState;

struct ScriptedInputBlock {
    // Read by the mouse thread (device motion stops while it is on).
    std::atomic<uint32_t> enabled{0};
    std::array<uint8_t, 4> keys{};           // held now by the script (0: empty)
    std::array<uint8_t, 4> keysThisFrame{};  // copy taken at the last update
    std::array<uint8_t, 4> keysPrevFrame{};  // the copy before that
    int16_t cursorTargetX = 0;
    int16_t cursorTargetY = 0;
};
extern ScriptedInputBlock ScriptedInput;
bool IsScriptedInputOn();

// The game's mouse position in screen pixels. Atomic: the mouse thread
// publishes into it while the main thread reads.
struct GameMousePosition {
    std::atomic<int32_t> x{0};
    std::atomic<int32_t> y{0};
};
extern GameMousePosition GameMousePos;

void SetDefaultKeyMap();

void UpdateGameKeyStates();
// key in the low byte; mapped 0 asks for the virtual key itself.
int IsGameKeyPressed(uint32_t key, int mapped);
int IsGameKeyReleased(uint32_t key, int mapped);
int IsGameKeyDown(uint32_t key, int mapped);

// First step of every simulation tick: moves the game's mouse position at
// most 6 pixels toward the scripted cursor target.
void StepScriptedCursor();
int IsScriptedCursorAtTarget();

}  // namespace velmora
