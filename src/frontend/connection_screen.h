// The connection screen (shell screen 10): takes the player from the start
// menu into a network session. It clears the screen, starts the network
// game (the connection wizard is drawn in the game window over the loading
// background), waits for the host's answer, reports a failure in a box and
// goes on to the set-up screen (11) or back to the main menu (0).
#pragma once

#include <cstdint>

namespace velmora {

class NetGame;

enum : uint8_t {
    kConnectionDone = 0,
    kConnectionStart = 1,
    kConnectionShowCleared = 2,
    kConnectionWorking = 3,
    kConnectionFinished = 4,
};

// How long a machine waits for the host's answer.
inline constexpr uint32_t kConnectionWaitMs = 15000;
// A failed clear is tried this many times, this far apart.
inline constexpr int kClearTries = 32;
inline constexpr uint32_t kClearPauseMs = 33;

// What the screen does to the display and the desktop, the network game
// it makes and how it waits: the program's own by default, recorded or
// scripted in tests.
struct ConnectionScreenServices {
    // One colour-fill of the back buffer (or the front: front true); false
    // when it failed.
    bool (*clear)(bool front) = nullptr;
    void (*present)() = nullptr;
    // The loading background stretched behind the wizard, the arrow cursor
    // centred; and undoing it.
    void (*prepareDesktop)() = nullptr;
    void (*restoreDisplay)() = nullptr;
    NetGame* (*makeGame)() = nullptr;
    // NetGame::Start: hosting allowed, 4 players, console hidden.
    int (*startGame)(NetGame* game) = nullptr;
    // 0 waiting, 1 started, 2 cancelled, 3 full.
    int32_t (*pollStart)(NetGame* game) = nullptr;
    // A box telling the player why the start failed (the front end's own,
    // drawn over the main menu the screen returns to).
    void (*messageBox)(const char* text, const char* caption) = nullptr;
    // Flush the mouse, finish the title, draw the main menu on both pages.
    void (*showMainMenu)() = nullptr;
};
ConnectionScreenServices DefaultConnectionScreenServices();
extern ConnectionScreenServices TheConnectionScreenServices;

class ConnectionScreen {
public:
    void Init() { state = kConnectionStart; }
    uint8_t state = kConnectionStart;
    uint8_t startPending = 0;
};

// The shell's connection screen; null when none.
extern ConnectionScreen* TheConnectionScreen;
// Makes (or restarts) the connection screen.
void ReplaceConnectionScreen();
void DeleteConnectionScreen();

// One step per front-end frame.
void ConnectionScreenFrame();

}  // namespace velmora
