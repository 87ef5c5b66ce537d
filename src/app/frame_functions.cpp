#include "app/frame_functions.h"

#include "frontend/main_menu_reset.h"

#include "app/app_ports.h"
#include "game/app_state.h"
#include "app/display_setup.h"
#include "app/platform_glue.h"
#include "app/report_error.h"
#include "app/shutdown.h"
#include "frontend/builder/builder_hooks.h"
#include "frontend/front_end_state.h"
#include "frontend/settings.h"
#include "app/shell.h"
#include "app/game_session.h"
#include "app/net_game_link.h"
#include "gameui/gui_layout.h"
#include "gameui/view_size_state.h"
#include "gameui/viewport/viewport_3d.h"
#include "gui/gui_objects.h"
#include "host/system/host_window.h"
#include "network/net_game.h"
#include "scene/render_scene.h"
#include "render/framework/display_flags.h"
#include "render/texture/texture_load_flags.h"
#include "world/wind_field.h"
#include "savegame/saved_game_flag.h"
#include "scene/weather/weather_effect.h"
#include "script/script_vm.h"

namespace velmora {
namespace {

constexpr int kRenderFailureLimit = 3;
// The fog mode kept while the fortress builder runs without fog.
int32_t g_builderKeptFogMode = 0;

void ShowWaitCursor() {
    if (Ports().fastMouseExists()) Ports().fastMouseShowWaitCursor();
}

// Re-creates the display for the request unless the current one serves.
// False when the display could not be created (the program is then shut
// down).
bool PrepareDisplay(const DisplayRequest& request) {
    DisplayFacts display = Ports().readDisplayFacts();
    bool exactlyOne = display.exists && (display.palettizedDisplay != (Use16BitTextures != 0));
    // A display whose 3D view goes elsewhere than the settings now say (its
    // own surface or the back buffer) is made again.
    const bool targetAsSet = display.separateTarget == (SeparateRenderTarget != 0);
    bool keep = (!ThreeDDeviceFound || CurrentSettings.options[kOptionDevice] == 0) && Ports().displayModeMatches(request) &&
                exactlyOne && !LowResolutionFlag && request.deviceFlag == 0 && targetAsSet;
    if (keep) return true;
    DestroyFastMouse();
    BlackWindowToFront(App.mainWindow, App.fullScreen);
    Ports().cleanupFramework();
    // The new display starts from 8-bit textures, as the front end's does:
    // the framework then makes the palette they need, which the mode
    // change just released. The caller picks the texture depth again once
    // the display is up; left at the old display's 16 bits, a software
    // device at a new mode would load 8-bit textures with no palette.
    Use16BitTextures = 0;
    CurrentWindowSystem().SetClientSize(App.mainWindow, request.width, request.height);
    if (!Ports().createDirectDraw(request) || !InitRenderer(request)) {
        BlackWindowToBack(App.mainWindow);
        ReportError("D3D Init failed.\n");
        ShutdownApp();
        return false;
    }
    BlackWindowToBack(App.mainWindow);
    GuiSoftwareBlit = (CurrentSettings.options[kOptionDevice] == 1 || CurrentSettings.options[kOptionDevice] == 2) ? 1 : 0;
    return true;
}

void TakeDisplayMode() {
    DisplayFacts display = Ports().readDisplayFacts();
    if (display.hasMode) {
        GuiScreenWidth = uint16_t(display.modeWidth);
        GuiScreenHeight = uint16_t(display.modeHeight);
    }
}

// A session that could not start leaves nothing behind: what was created
// is torn down, the player is told, and the front end takes over again.
void ReturnToFrontEndAfterFailedStart() { EndGameAfterFailedLoad(kGameStartFailedText); }

// Steps 1 to 5 of leaving a game (shared by LeaveGame and QuitFromGame).
void EndGameSession() {
    App.appMode = kAppModeLeavingGame;
    ClearScreenBlack();
    if (Ports().fastMouseExists()) {
        Ports().fastMouseSetPageMode();
        Ports().fastMouseShowWaitCursor();
    }
    if (TheNetGame) {
        NetGameSetGameParams(TheNetGame, nullptr, nullptr);
        if (ConnectionLost) CloseNetGame(&TheNetGame);
    }
    Ports().fadeOutMusic(MusicStream::GameA);
    Ports().fadeOutMusic(MusicStream::GameB);
    Ports().shutdownGameSession();
}

}  // namespace

void EnterGame() {
    TextureLoadFailedThisGame = 0;
    ApplySettings(FrontEndSettings);
    DisplayRequest request;
    FillModeRequest(&request, 0);
    if (!PrepareDisplay(request)) return;
    TakeDisplayMode();
    CreateFastMouse(0, 1, 1);
    ShowWaitCursor();
    SelectGuiLayout(App.requestedWidth);
    DisplayFacts display = Ports().readDisplayFacts();
    bool hardware = display.hardwareTexturing;
    Use16BitTextures = hardware ? 1 : 0;
    InGameDrawFlagA = hardware ? 1 : 0;
    InGameDrawFlagB = hardware ? 0 : 1;
    int bits = 0;
    if (!Ports().displayBackBufferBits(&bits)) FatalError("GUI cannot determine pixel format of video mode");
    if (bits != 8 && bits != 16) FatalError("Pixel Bit Depth must be either 8 or 16");
    GamePixelDepth = bits;
    FlipPageCount = (display.pageFlipping && App.fullScreen) ? 2 : 1;
    FlipPageIndex = 0;
    GameOver = 0;
    if (!Ports().startGameSession(0)) {
        ReturnToFrontEndAfterFailedStart();
        return;
    }
    Ports().startMusicRepeating(MusicStream::CurrentGame);
    if (CurrentSettings.musicLevel == 0) Ports().stopMusic(MusicStream::Shell);
    Ports().flushMouseInput();
    BuildWindField();
    InGameMenuEndFlag = 0;
    if (TheNetGame) {
        NetGameSetGameParams(TheNetGame, QueueDepartedPlayer, OnConnectionLost);
        InstallNetGameRoutines(TheNetGame);
    }
    DepartedPlayerCount = 0;
    ConnectionLost = 0;
    if (TheNetGame) {
        GameClockRebase(0);
        SyncAllToNetwork(GameClockNow());
    }
    App.appMode = kAppModeInGame;
    App.frameFunction = GameFrame;
    DeleteLoadingScreen();
}

void EnterFortressBuilder() {
    TextureLoadFailedThisGame = 0;
    // The builder runs at 640 x 480 x 16 on the default device.
    int32_t keptDepth = FrontEndSettings.options[kOptionColourDepth];
    int32_t keptResolution = FrontEndSettings.options[kOptionResolution];
    bool forced = FrontEndSettings.options[kOptionDevice] == 0;
    if (forced) {
        FrontEndSettings.options[kOptionColourDepth] = 1;
        FrontEndSettings.options[kOptionResolution] = 2;
    }
    ApplySettings(FrontEndSettings);
    DisplayRequest request;
    FillModeRequest(&request, 0);
    if (!PrepareDisplay(request)) {
        if (forced) {
            FrontEndSettings.options[kOptionColourDepth] = keptDepth;
            FrontEndSettings.options[kOptionResolution] = keptResolution;
        }
        return;
    }
    TakeDisplayMode();
    CreateFastMouse(0, 1, 1);
    ShowWaitCursor();
    SelectGuiLayout(App.requestedWidth);
    bool hardware = Ports().readDisplayFacts().hardwareTexturing;
    Use16BitTextures = hardware ? 1 : 0;
    InGameDrawFlagA = hardware ? 1 : 0;
    InGameDrawFlagB = hardware ? 0 : 1;
    GamePixelDepth = 16;
    WorldFogMode = 2;
    GameKind = 2;
    CurrentWorld = 12;
    MissionScriptNumber = 0;
    g_builderKeptFogMode = FogControllerMode();
    FogControllerSetMode(0, -1.0f, -1.0f);
    // The builder leaves through this file's frame function and switches
    // fog between the game's (test drive) and its own.
    TheBuilderHooks().leaveFrame = LeaveFortressBuilder;
    // A test drive shows the game's framed view under the game's interface;
    // the return gives the builder its whole-screen view back, which it
    // paints black and frames with its panels every frame, so nothing of
    // the drive's interface stays on the screen.
    TheBuilderHooks().useGameView = [](bool game) {
        FogControllerSetMode(game ? g_builderKeptFogMode : 3, -1.0f, -1.0f);
        ResizeViewport3D(TheViewSizeState.sizeStep, TheViewSizeState.currentMode);
    };
    GameOver = 0;
    int started = Ports().startGameSession(1);
    if (forced) {
        FrontEndSettings.options[kOptionColourDepth] = keptDepth;
        FrontEndSettings.options[kOptionResolution] = keptResolution;
    }
    if (!started) {
        FogControllerSetMode(g_builderKeptFogMode, -1.0f, -1.0f);
        ReturnToFrontEndAfterFailedStart();
        return;
    }
    SetPlayerViewBuildMode(1);
    Ports().startMusicRepeating(MusicStream::CurrentGame);
    if (CurrentSettings.musicLevel == 0) Ports().stopMusic(MusicStream::Shell);
    Ports().flushMouseInput();
    InGameMenuEndFlag = 0;
    ConnectionLost = 0;
    App.appMode = kAppModeInBuilder;
    App.frameFunction = GameFrame;
    DeleteLoadingScreen();
}

void GameFrame() {
    DisplayFacts display = Ports().readDisplayFacts();
    if (!display.exists || !display.renderingPossible || display.paused || display.minimised || App.quit) return;
    if (SavedGameFlag) {
        // Cleared first: a saved game that cannot be restored is not tried
        // again every frame.
        SavedGameFlag = 0;
        Ports().loadGame(SavePath.c_str());
        return;
    }
    if (RestartPending) {
        RestartPending = 0;
        Ports().restartMission();
    }
    if (Ports().readDisplayFacts().renderingPossible) {
        bool failed = false;
        if (!Ports().renderScene()) {
            ReportError("RenderScene failed.\n");
            failed = true;
        } else {
            // The clear rectangle: the 3D view.
            PresentRect shown{0, 0, SceneViewWidth, SceneViewHeight};
            if (!Ports().setClearRect(shown)) {
                ReportError("%s", Ports().displayLastErrorText());
                failed = true;
            } else if (!PresentFrame(0)) {
                failed = true;
            }
        }
        if (failed && ++RenderFailureCount >= kRenderFailureLimit) {
            ReportError("Rendering has failed too many times.  Aborting execution.\n");
            ShutdownApp();
            return;
        }
    }
    if (GameOver) App.frameFunction = LeaveGame;
}

void LeaveGame() {
    EndGameSession();
    ShellScreenId = 7;
    App.frameFunction = ShellInit;
    App.appMode = kAppModeFrontEnd;
}

void QuitFromGame() {
    EndGameSession();
    ShellScreenId = 7;
    App.appMode = kAppModeLeavingGame;
    App.frameFunction = EmptyFrame;
    TeardownApp();
}

void EmptyFrame() {}

void LeaveFortressBuilder() {
    App.appMode = kAppModeLeavingBuilder;
    ShowWaitCursor();
    Ports().displayClearBackBuffer();
    PresentFrame(1);
    Ports().displayClearBackBuffer();
    Ports().fadeOutMusic(MusicStream::GameA);
    Ports().fadeOutMusic(MusicStream::GameB);
    Ports().shutdownGameSession();
    DeleteFortBuilderObjects();
    DeleteModalBox();
    for (ArtBlock& slot : ArtBlockSlots) ReleaseArtBlockSlot(&slot);
    FogControllerSetMode(g_builderKeptFogMode, -1.0f, -1.0f);
    BuilderFlag = 0;
    // The builder's exit returns to the main menu as it first looks.
    ShellScreenId = 0;
    ResetMainMenu();
    App.appMode = kAppModeFrontEnd;
    App.frameFunction = ShellInit;
}

int QueueDepartedPlayer(uint32_t playerId) {
    for (int i = 0; i < DepartedPlayerCount; ++i) {
        if (DepartedPlayers[i] == playerId) return 1;
    }
    if (DepartedPlayerCount < kMaxDepartedPlayers) DepartedPlayers[DepartedPlayerCount++] = playerId;
    return 1;
}

int OnConnectionLost() {
    if (ConnectionLost) {
        App.frameFunction = LeaveGame;
        return 1;
    }
    ShowMessageBox("Connection lost.", 0, OnConnectionLostClosed);
    ConnectionLost = 1;
    return 1;
}

void OnConnectionLostClosed(uint8_t /*result*/) { App.frameFunction = LeaveGame; }

void RestartSessionForSavedGame() {
    Ports().fadeOutMusic(MusicStream::GameA);
    Ports().fadeOutMusic(MusicStream::GameB);
    Ports().shutdownGameSession();
    // SavedGameFlag is set: the start restores SavePath.
    if (!Ports().startGameSession(0)) {
        ReturnToFrontEndAfterFailedStart();
        return;
    }
    Ports().flushMouseInput();
    Ports().startMusicRepeating(MusicStream::CurrentGame);
    if (CurrentSettings.musicLevel == 0) Ports().stopMusic(MusicStream::Shell);
    BuildWindField();
    if (MissionMachine) {
        CreateWeatherEffect(MissionMachine->weatherKind);
        if (TheWeatherEffect) TheWeatherEffect->SetDensity(MissionMachine->weatherDensity);
    }
    DeleteLoadingScreen();
}

// Also the end of a session that could not start: the same teardown with
// its own message.
void EndGameAfterFailedLoad(const char* message) {
    Ports().shutdownGameSession();
    DeleteLoadingScreen();
    ReportError("%s", message);
    BuilderFlag = 0;
    FrontEndEnabled = 1;
    ShellScreenId = 0;
    App.appMode = kAppModeFrontEnd;
    App.frameFunction = ShellInit;
}

}  // namespace velmora
