// The application's global block and the state of the running game frame.
#pragma once

#include <cstdint>
#include <string>

#include "host/system/window_messages.h"

namespace velmora {

// A frame function: called once per pass of the main loop; it installs its
// successor in App.frameFunction.
using FrameFunction = void (*)();
// A key or mouse message handler of the window procedure; its result is the
// message's result.
using MessageHandler = int64_t (*)(uint32_t message, uint64_t wParam, int64_t lParam);
using PaintHandler = int64_t (*)(WindowHandle window);

// AppMode: the phase the program is in.
enum : uint8_t {
    kAppModeEnteringBuilder = 1,
    kAppModeInBuilder = 2,
    kAppModeLeavingBuilder = 3,
    kAppModeFrontEnd = 4,
    kAppModeFrontEndRunning = 5,
    kAppModeShellTeardown = 6,
    kAppModeEnteringGame = 7,  // also start-up
    kAppModeInGame = 8,
    kAppModeLeavingGame = 9,
};

struct AppState {
    WindowHandle mainWindow = 0;
    WindowHandle displayWindow = 0;  // the display code's copy of the handle
    uintptr_t instance = 0;
    int32_t quit = 0;  // set once ShutdownApp has run
    int32_t requestedWidth = 640;
    int32_t requestedHeight = 480;
    int32_t requestedBitsPerPixel = 16;
    int32_t fullScreen = 1;
    int32_t introVideos = 1;
    int32_t fastMouse = 1;
    // System-key filter (Alt+Tab, Alt+Esc, Ctrl+Esc), keyboard grab in full
    // screen, screen-saver block, high priority, cursor confinement.
    int32_t systemKeyBlock = 1;
    int32_t loadDefaultSettings = 0;
    uint8_t appMode = kAppModeEnteringGame;
    uint16_t wheelMessage = 0;
    uint16_t autoPlayMessage = 0;
    FrameFunction frameFunction = nullptr;
    MessageHandler keyHandler = nullptr;
    MessageHandler mouseHandler = nullptr;
    PaintHandler paintHandler = nullptr;
};

// The application's global block: one per process, read by every frame
// function and by the window procedure, which have no context to share.
extern AppState App;
// The hand-off field of a game start: 1 while the fortress builder is to be
// entered instead of a game.
extern uint8_t BuilderFlag;

// --- State of the running game frame ---
extern int32_t RenderFailureCount;  // never reset: the third failure ends the program
extern int32_t RestartPending;
extern int32_t GameOver;
extern int32_t ConnectionLost;
extern int32_t WheelCount;
inline constexpr int kMaxDepartedPlayers = 4;
extern uint32_t DepartedPlayers[kMaxDepartedPlayers];
extern int32_t DepartedPlayerCount;
// The start menu is shown over the title (the registry's "Show Tutorial
// Menu"); cleared for this run by the start menu's main-menu choices.
extern uint8_t ShowStartMenu;
// Set at start-up when the front end is to run; cleared by the shell's
// teardown.
extern uint8_t FrontEndEnabled;
// 1 when the program runs with its front end (0 when a game was started
// directly): set once at start-up, unlike FrontEndEnabled, which every
// visit's teardown clears.
extern uint32_t ProgramFrontEnd;

// The folders of saved games and custom fortresses and the working folder,
// each ending in a separator.
extern std::string SaveGameDir;
extern std::string CustomFortsDir;
extern std::string WorkDir;

// Puts every field back to its value before start-up (tests).
void ResetAppState();

}  // namespace velmora
