#include "app/shutdown.h"

#include <cstdio>
#include <cstdlib>

#include "app/app_ports.h"
#include "game/app_state.h"
#include "app/display_setup.h"
#include "app/report_error.h"
#include "app/platform_glue.h"
#include "frontend/front_end_state.h"
#include "app/shell.h"
#include "gui/gui_objects.h"
#include "menu/menu_file.h"
#include "menu/menu_screen.h"
#include "app/app_objects.h"
#include "host/system/host_window.h"
#include "network/net_game.h"
#include "platform/file/file_system.h"
#include "render/model/model_slots.h"
#include "app/display_link.h"

namespace velmora {
namespace {

constexpr int kClearTries = 8;

void FillBlack() {
    for (int i = 0; i < kClearTries; ++i) {
        if (Ports().displayClearBackBuffer()) return;
    }
}

void StopAllMusic() {
    if (!Ports().soundManagerExists()) return;
    Ports().stopAndDeleteMusic(MusicStream::Shell);
    Ports().stopAndDeleteMusic(MusicStream::GameA);
    Ports().stopAndDeleteMusic(MusicStream::GameB);
    Ports().deleteSoundManager();
}

}  // namespace

void ClearScreenBlack() {
    if (!Ports().readDisplayFacts().hasBackBuffer) return;
    FillBlack();
    for (int i = 0; i < kClearTries; ++i) {
        if (PresentFrame(1)) break;
    }
    FillBlack();
}

void ShutdownApp() {
    if (App.quit) return;
    // Marked at once: a report raised by a later step must not start the
    // shutdown a second time.
    App.quit = 1;
    ClearScreenBlack();
    CloseNetGame(&TheNetGame);
    Ports().shutdownGameSession();
    // Models that outlived every game (the game's end frees only its own
    // tables) go before the device they were made on.
    FreeAllModels();
    DeleteScoreScreen();
    DestroyFastMouse();
    Ports().releaseJoystick();
    StopAllMusic();
    int released = Ports().cleanupFramework();
    DestroyBlackWindow();
    if (!released) ReportError("%s", Ports().displayLastErrorText());
    RemoveSystemKeyBlocker();
    CurrentWindowSystem().PostQuitMessage(0);
    FileSystem::Destroy();
}

void TeardownApp() {
    // The last frame the front end shows is black.
    Ports().displayClearBackBuffer();
    ShellFlip();
    Ports().displayClearBackBuffer();
    DeleteScoreScreen();
    StopAllMusic();
    DestroyFastMouse();
    DeleteDirectoryFiles("CFD");
    FreeMenuScreens();
    if (App.systemKeyBlock && App.mainWindow) CurrentWindowSystem().SetMouseGrab(App.mainWindow, false);
    ReleaseAppObjects();
    CloseArtBlockFile();
    if (App.mainWindow) CurrentWindowSystem().DestroyWindow(App.mainWindow);
    ShellActive = 0;
}

void FinishAfterMainLoop() {
    if (Ports().soundManagerExists()) {
        Ports().stopAndDeleteMusic(MusicStream::Shell);
        Ports().deleteSoundManager();
    }
    ReleaseSingleInstance();
}

void EndProgramAfterShutdown(int exitCode) {
    FinishAfterMainLoop();
    std::fflush(nullptr);
    std::exit(exitCode);
}

}  // namespace velmora
