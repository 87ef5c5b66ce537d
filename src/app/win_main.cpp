#include "app/win_main.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "app/app_objects.h"
#include "app/app_ports.h"
#include "game/app_state.h"
#include "app/display_setup.h"
#include "app/frame_functions.h"
#include "app/heap_error_box.h"
#include "app/link_report.h"
#include "app/platform_glue.h"
#include "app/registry_key.h"
#include "app/report_error.h"
#include "app/run_instruments.h"
#include "app/shutdown.h"
#include "app/switches.h"
#include "frontend/career/mission_select_switch.h"
#include "app/window_procedure.h"
#include "frontend/front_end_state.h"
#include "frontend/settings.h"
#include "app/shell.h"
#include "game/game_choices.h"
#include "gameui/gui_layout.h"
#include "gui/art/cursor_art.h"
#include "gui/gui_objects.h"
#include "gui/surface/gui_app_link.h"
#include "gui/surface/gui_fatal.h"
#include "gui/menu/menu_list_entry.h"
#include "fort/fort_file.h"
#include "menu/menu_file.h"
#include "menu/menu_screen.h"
#include "host/system/host_window.h"
#include "host/system/message_box.h"
#include "host/system/system_services.h"
#include "platform/base/clock.h"
#include "platform/base/game_random.h"
#include "platform/file/file_system.h"
#include "render/model/model_slots.h"
#include "savegame/save_game.h"
#include "scene/render_scene.h"
#include "savegame/saved_game_flag.h"
#include "app/save_game_link.h"
#include "app/score_screen_link.h"
#include "app/options_link.h"
#include "app/front_end_links.h"
#include "app/network_sound_link.h"
#include "app/sound_listener_link.h"
#include "app/wizard_loop_link.h"

namespace velmora {
namespace {

constexpr uint32_t kDisplaySettleMs = 800;

// The start-up refusals: each ends the program before any window exists.
bool StartUpRefused() {
    HostSystemServices& system = CurrentSystemServices();
    if (system.CurrentDirectoryIsCdRom()) {
        HostMessageBox(kCdRomText, "Error", kMbOk | kMbIconStop);
        return true;
    }
    // Compared byte for byte: a different letter case is another directory.
    if (system.WindowsDirectory() == system.CurrentDirectory()) {
        HostMessageBox(kWindowsDirectoryText, "Error", kMbOk | kMbIconStop);
        return true;
    }
    if (IsDesktop16Colours()) {
        HostMessageBox(kSixteenColoursText, "Error", kMbOk | kMbIconStop);
        return true;
    }
    if (system.AvailablePageFileBytes() <= kLowPageFileLimit) {
        // A box closed by Ctrl+C or `kill` answers No.
        if (HostMessageBox(kLowDiskText, "Warning", kMbYesNo | kMbIconStop) == kIdNo) return true;
    }
    return false;
}

void CreateDataFolders() {
    static const char* const kFolders[] = {"forts", "forts\\Random", "forts\\Custom", "SaveGame"};
    FileSystem* files = GameFileSystem();
    for (const char* folder : kFolders) {
        if (files) {
            EnsureDirectory(folder);
        } else {
            std::string path = folder;
            for (char& c : path) {
                if (c == '\\') c = '/';
            }
            CurrentSystemServices().MakeFolder(path);
        }
    }
    std::string current = CurrentSystemServices().CurrentDirectory();
    SaveGameDir = current + "\\SaveGame\\";
    CustomFortsDir = current + "\\forts\\Custom\\";
    WorkDir = current + "\\";
}

// Before the box: a user who started the program from a terminal learns
// there which folder was searched (the box's text names the file only, as
// a Windows path relative to the game folder).
void ReportMissingData() {
    const std::string folder = CurrentSystemServices().CurrentDirectory();
    std::fprintf(stderr,
                 "Velmora: no game data in %s (looked for rdata/menu.bin there and in its DATA/*.ZPR "
                 "archives); see \"Data\" in docs/RUNNING.md\n",
                 folder.empty() ? "the current folder" : folder.c_str());
    std::fflush(stderr);
}

void ReadTutorialMenuFlag() {
    RegistryKey key;
    uint32_t value = 0;
    if (key.Open(kGameRegistryKey, kRegistryLocalMachine) &&
        key.GetValue("Show Tutorial Menu", kRegDword, &value, sizeof value)) {
        ShowStartMenu = value != 0 ? 1 : 0;
    } else {
        ShowStartMenu = 1;
    }
    key.Close();
}

}  // namespace

int AppInit(uintptr_t instance) {
    App.mainWindow = 0;
    App.displayWindow = 0;
    App.instance = 0;
    App.quit = 0;
    ClearArtBlockSlots();
    // The 2D layer's fatal failures end the program like every other, and
    // the cursor set takes its images from the art blocks.
    SetGuiFatalHandler([](const char* text) { FatalError("%s", text); });
    RegisterCursorSetArt();
    // The 2D layer reads the phase and the game's cursor set, and the
    // fortress lists read a design's class through the fortress code.
    LinkGuiToApp(&App.appMode, &GameCursorSet);
    SetFortClassReader(ReadFortFileClass);
    App.keyHandler = nullptr;
    App.mouseHandler = nullptr;
    App.instance = instance;

    if (App.systemKeyBlock) {
        InstallSystemKeyBlocker();
        CurrentSystemServices().RaiseProcessPriority();
    }
    HideSystemCursor();

    HostWindowSystem& windows = CurrentWindowSystem();
    App.mainWindow = windows.CreateMainWindow("Velmora", App.requestedWidth, App.requestedHeight, App.fullScreen != 0,
                                              MainWndProc);
    if (!App.mainWindow) {
        ReportError("CreateWindowEx failed");
        return 0;
    }
    windows.SetTitle(App.mainWindow, "Velmora");
    windows.Show(App.mainWindow);
    App.displayWindow = App.mainWindow;
    if (App.systemKeyBlock && App.fullScreen) {
        // The blocker was installed before the window existed; the grabs
        // need the window.
        InstallSystemKeyBlocker();
        windows.SetMouseGrab(App.mainWindow, true);
    }

    CreateBlackWindow(instance);
    BlackWindowToFront(App.mainWindow, App.fullScreen);
    Ports().openJoystick();

    ThreeDDeviceFound = 0;
    if (App.fullScreen) Ports().forEachDisplayDevice(EnumSecondaryDeviceCallback, &SecondaryDeviceHas3D);
    Ports().forEachDisplayDevice(EnumDirectDrawCallback, &PrimaryDeviceHas3D);
    SleepMs(kDisplaySettleMs);

    DisplayRequest request;
    FillModeRequest(&request, 1);
    Ports().createDirectDraw(request);
    HideSystemCursor();
    PlayIntroMovies();
    HideSystemCursor();
    if (!InitRenderer(request)) {
        ReportError("D3D Init failed.\n");
        BlackWindowToBack(App.mainWindow);
        ShutdownApp();
        return 1;  // the quit flag keeps the main loop from running
    }
    BlackWindowToBack(App.mainWindow);
    HideSystemCursor();

    Ports().createSoundManager(App.mainWindow);
    FlipPageIndex = 0;
    MenuEnginePageWord = 0;
    FlipPageCount = (Ports().readDisplayFacts().pageFlipping && App.fullScreen) ? 2 : 1;
    ConstructArtBlockSlots();
    DeleteScoreScreen();
    DeleteModalBox();
    ShellActive = 1;

    std::unique_ptr<MenuFileImage> menu = LoadMenuFile();
    if (!menu) {
        ReportMissingData();
        FatalError("Cannot find ..\\rdata\\menu.bin");
    }
    ParseMenuFile(*menu);
    menu.reset();

    CreateAppObjects();
    CreateDataFolders();
    // A save the last run was killed in the middle of is finished or
    // cleared away before any list of saves is shown.
    FinishInterruptedSaves("SaveGame\\");
    GameSrand(RunSeed(uint32_t(std::time(nullptr))));
    if (CurrentMission != kNoMission) {
        MissionTableRow row;
        if (GetMissionTableRow(CurrentMission, &row)) {
            CurrentWorld = row.world;
            MissionScriptNumber = row.scriptNumber;
        }
    }
    GameParameterWord = 3;
    ReadTutorialMenuFlag();

    App.frameFunction = FrontEndEnabled ? ShellInit : EnterGame;
    ShellScreenId = 0;
    return 1;
}

int RunMainLoop() {
    HostWindowSystem& windows = CurrentWindowSystem();
    int exitCode = 0;
    while (!App.quit) {
        Ports().snapshotKeyboard();
        Ports().enterMouseButtonKeys();
        Ports().snapshotMouse();
        // A script's input arrives where the pump brings the devices' own:
        // after the snapshots. Given before the keyboard's, a key would
        // already be in the previous frame's state when read, and never seen
        // pressed; this frame sees it go down. Its clicks, like the pump's,
        // are taken by the next pass's mouse snapshot.
        RunInstrumentsBeforeFrame();
        HostMessage message;
        bool quitTaken = false;
        while (windows.PeekMessage(&message)) {
            if (message.message == kMsgQuit) {
                exitCode = int(uint32_t(message.wParam));
                ShutdownApp();
                quitTaken = true;
                break;
            }
            MainWndProc(message.window, message.message, message.wParam, message.lParam);
        }
        if (quitTaken) break;
        if (App.frameFunction) App.frameFunction();
        RunInstrumentsAfterFrame();
        LinkReportAfterFrame();
    }
    FinishAfterMainLoop();
    return exitCode;
}

int StartUp(uintptr_t instance, const char* commandLine) {
    if (!AcquireSingleInstance()) return 0;
    // From here on an allocation failure asks the player through a box.
    InstallHeapErrorBox();
    InstallSaveGameServices();
    InstallScoreScreenServices();
    InstallOptionsServices();
    InstallFrontEndServices();
    InstallSoundListener();
    InstallNetworkSounds();
    InstallWizardLoopLinks();
    if (StartUpRefused()) return 0;

    App.instance = instance;
    Ports().setDefaultKeyMap();
    RenderFailureCount = 0;
    ClearRendererModelTable();

    App.fullScreen = 1;
    App.introVideos = 1;
    FrontEndEnabled = 1;
    ProgramFrontEnd = 1;
    App.requestedWidth = 640;
    App.requestedHeight = 480;
    App.requestedBitsPerPixel = 16;
    SavedGameFlag = 0;
    SetupGameFlag = 0;
    NetworkGameFlag = 0;
    BuilderFlag = 0;
    App.appMode = kAppModeEnteringGame;

    SwitchSettings switches;
    switches.fastMouse = App.fastMouse;
    switches.systemKeyBlock = App.systemKeyBlock;
    ParseSwitches(commandLine, &switches);
    App.fullScreen = switches.fullScreen;
    App.requestedWidth = switches.width;
    App.requestedHeight = switches.height;
    App.requestedBitsPerPixel = switches.bitsPerPixel;
    App.introVideos = switches.introVideos;
    App.fastMouse = switches.fastMouse;
    App.systemKeyBlock = switches.systemKeyBlock;
    App.loadDefaultSettings = switches.loadDefaultSettings;
    MissionSelectSwitch = uint8_t(switches.missionSelect ? 1 : 0);

    FileSystem::Create(".");

    if (App.loadDefaultSettings) {
        LoadDefaultSettingsFile(&CurrentSettings);
    } else {
        LoadSettings(&CurrentSettings);
    }
    ApplySettings(CurrentSettings);

    if (FrontEndEnabled) {
        // The front end is laid out for 640 x 480 x 16 whatever the settings.
        FrontEndSettings = CurrentSettings;
        App.requestedWidth = 640;
        App.requestedHeight = 480;
        App.requestedBitsPerPixel = 16;
        LowResolutionFlag = 0;
        App.appMode = kAppModeFrontEnd;
    }
    GuiScreenWidth = uint16_t(App.requestedWidth);
    GuiScreenHeight = uint16_t(App.requestedHeight);
    GuiFullScreen = uint8_t(App.fullScreen ? 1 : 0);

    HostWindowSystem& windows = CurrentWindowSystem();
    App.wheelMessage = uint16_t(windows.RegisterWindowMessage("MSWHEEL_ROLLMSG"));
    App.autoPlayMessage = uint16_t(windows.RegisterWindowMessage("QueryCancelAutoPlay"));

    if (!AppInit(instance)) {
        ReleaseSingleInstance();
        return 0;
    }
    return 1;
}

int WinMain(uintptr_t instance, const char* commandLine) {
    if (!StartRunInstruments()) return 1;
    StartLinkReport();
    int exitCode = 0;
    if (StartUp(instance, commandLine)) exitCode = RunMainLoop();
    StopLinkReport();
    StopRunInstruments();
    return exitCode;
}

}  // namespace velmora
