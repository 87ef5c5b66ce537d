// What the score screen needs of the front end around it, as replaceable
// routines: the texts of string list 1, the mission's goal count, sounds,
// the player's click or key, the network session (host present, pump,
// close), the set-up screen, the main menu, the cursor and the shell's
// screen number. The defaults
// use the running program's objects; tests replace them.
#pragma once

#include <cstdint>

namespace velmora {

struct ScoreScreenServices {
    // Entry of string list 1 (null when missing).
    const char* (*text)(int entry) = nullptr;
    // Goals of the current mission, 0..3, whatever kind of game it was.
    int (*goalCount)() = nullptr;
    void (*playSound)(int key) = nullptr;
    // A left or right click, or a key entered, since the last frame.
    bool (*clicked)() = nullptr;
    // In a network game: whether the host has left the session.
    bool (*hostGone)() = nullptr;
    void (*pumpNetwork)() = nullptr;
    void (*closeNetworkGame)() = nullptr;
    // Makes a new set-up screen (a network game's for the local player's
    // row, else one against computer players); false when none was made.
    bool (*createSetupScreen)(bool network) = nullptr;
    // Puts the main menu back to its first look and draws it.
    void (*resetMainMenu)() = nullptr;
    void (*selectCursor)(int id) = nullptr;
    // Makes `id` the shell's current screen (ShellScreenId).
    void (*showScreen)(int32_t id) = nullptr;
    void (*flushMouse)() = nullptr;
};

ScoreScreenServices DefaultScoreScreenServices();
extern ScoreScreenServices TheScoreScreenServices;

}  // namespace velmora
