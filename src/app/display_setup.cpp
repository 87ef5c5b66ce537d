/*
 * Turns the application's state into display requests and frames, reaching the framework through
 * the table that Ports() returns. The enumeration callbacks record which devices have 3D;
 * FillModeRequest then builds a request from settings and requested size, and InitRenderer creates
 * the framework with it. OnDeviceCreated runs inside that creation and can refuse the device. Once
 * the display is up, CreateFastMouse decides from its facts whether the program draws its own
 * cursor, and PresentFrame chooses its route by whether that mouse exists. The loading meter is
 * one owned global, replaced or deleted only through the functions at the end.
 */
#include "app/display_setup.h"

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_ports.h"
#include "game/app_state.h"
#include "app/report_error.h"
#include "app/shutdown.h"
#include "frontend/settings.h"
#include "game/game_choices.h"
#include "gui/gui_objects.h"
#include "host/system/host_window.h"
#include "platform/file/file_system.h"
#include "render/framework/display_flags.h"
#include "savegame/saved_game_flag.h"
#include "game/init_view.h"
#include "scene/render_scene.h"

namespace velmora {

// Display facts found at start-up; globals, as the game start re-reads them
// when it decides whether the display must be re-created.
int32_t ThreeDDeviceFound = 0;
int32_t PrimaryDeviceHas3D = 0;
int32_t SecondaryDeviceHas3D = 0;

namespace {

// The flag behind context is rewritten for each device considered, and the first one with 3D stops
// the enumeration, so it ends as 1 if one was found and 0 if none was. With no device considered
// it keeps the caller's value.
int ConsiderDevice(const DisplayDeviceEntry& device, void* context) {
    bool has3D = Ports().displayDeviceCan3D(device);
    if (context) *static_cast<int32_t*>(context) = has3D ? 1 : 0;
    if (has3D) {
        ThreeDDeviceFound = 1;
        DriverFlag = 1;
        return 0;
    }
    return 1;
}

// The 3D view's surfaces follow the device's client area. A game that
// textures in 16 bits cannot run on a device that offers only palette-indexed
// texture formats.
int OnDeviceCreated(int width, int height) {
    if (!InitView(width, height)) {
        ReportError("InitView failed.\n");
        ShutdownApp();
        return 0;
    }
    // PrepareDisplay clears Use16BitTextures before it creates a display, since the caller picks
    // the texture depth again afterwards.
    if (Use16BitTextures && !Ports().readDisplayFacts().trueColourTextures) {
        ReportError("This driver does not support 16 bit textures.");
        ShutdownApp();
        return 0;
    }
    return 1;
}

}  // namespace

// The loose file of a video on disk ("." relative, backslashes as folders).
std::string MoviePath(const char* name) {
    std::string path = std::string(kMovieDir) + name;
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

// Whether a video is on disk. The file layer finds it as the player will,
// whatever the letter case of the folder and file names; without the file
// layer only the exact name counts.
bool MovieExists(const char* name) {
    const std::string windowsPath = std::string(kMovieDir) + name;
    if (FileSystem* files = GameFileSystem()) return files->IsLooseFileReadable(windowsPath.c_str());
    // The error_code overload makes a failed lookup count as absent instead of throwing.
    std::error_code error;
    return std::filesystem::exists(MoviePath(name), error);
}


int EnumDirectDrawCallback(const DisplayDeviceEntry& device, void* context) {
    if (!device.primary) return 1;
    return ConsiderDevice(device, context);
}

int EnumSecondaryDeviceCallback(const DisplayDeviceEntry& device, void* context) {
    if (device.primary) return 1;
    return ConsiderDevice(device, context);
}

void FitRequestedSizeToDisplay() {
    const DisplayFacts display = Ports().readDisplayFacts();
    const int32_t width = display.largestModeWidth, height = display.largestModeHeight;
    if (width <= 0 || height <= 0) return;
    // Both sides are replaced even when only one is too large: 1280 x 600 on a 1024 x 768 display
    // becomes 1024 x 768. The result stays in App, where EnterGame later reads the width to select
    // the interface layout.
    if (App.requestedWidth <= width && App.requestedHeight <= height) return;
    App.requestedWidth = width;
    App.requestedHeight = height;
}

void FillModeRequest(DisplayRequest* request, int defaults) {
    *request = DisplayRequest{};
    request->fullScreen = App.fullScreen;
    request->deviceFlag = DisplayDeviceFlag;
    // Leaves before the fitting, so a default request does not alter the requested size kept in
    // App.
    if (defaults) return;
    FitRequestedSizeToDisplay();
    int32_t choice = CurrentSettings.options[kOptionDevice];
    request->driverKind = choice == 1 ? 2 : choice == 2 ? 3 : 0;
    request->width = App.requestedWidth;
    request->height = App.requestedHeight;
    request->bitsPerPixel = App.requestedBitsPerPixel;
}

int InitRenderer(const DisplayRequest& request) {
    // A saved game keeps the world and script its header named.
    if (App.appMode != kAppModeInBuilder && CurrentMission != kNoMission && !SavedGameFlag) {
        MissionTableRow row;
        // Mission 1 played as training bypasses the mission table. A mission without a table row
        // leaves world, script and fog mode as they were.
        if (CurrentMission == 1 && TrainingGameFlag) {
            CurrentWorld = 5;
            MissionScriptNumber = 9;
            WorldFogMode = 2;
        } else if (GetMissionTableRow(CurrentMission, &row)) {
            CurrentWorld = row.world;
            MissionScriptNumber = row.scriptNumber;
            WorldFogMode = row.fog ? 1 : 2;
        }
    }
    if (!Ports().createFramework(request, App.mainWindow, OnDeviceCreated)) {
        ReportError("%s", Ports().displayLastErrorText());
        return 0;
    }
    // The clipper goes on the front surface, so the framework must exist by now. The failing cases
    // have no break and rely on FatalError not returning.
    switch (Ports().attachBackClipper(App.mainWindow)) {
        case BackClipperStep::kCreate: FatalError("Can't create BackClipper");
        case BackClipperStep::kSetWindow: FatalError("Can't get VelmWindHand for BackClipper");
        case BackClipperStep::kAttach: FatalError("Can't attach BackClipper");
        case BackClipperStep::kDone: break;
    }
    return 1;
}

int PresentFrame(int flags) {
    DisplayFacts display = Ports().readDisplayFacts();
    bool surfaces = display.hasFrontSurface && display.hasBackBuffer;
    if (!Ports().fastMouseExists()) return surfaces ? Ports().showBackBuffer(flags) : 0;
    if (!display.renderingPossible || !surfaces) return 0;
    Ports().displayRestoreSurfaces();
    if (display.fullScreen) {
        // The mouse calls return 0 on success, the reverse of this function. The dirty rectangles
        // roll only after success, so a failed frame's rectangles are kept for the next.
        if (Ports().fastMouseFlip(!display.noWait) != 0) return 0;
        Ports().displayRollDirtyRects(true);
        AdvanceDirtyPage();
        return 1;
    }
    int originX = 0;
    int originY = 0;
    // The windowed copy goes to the display page in screen coordinates: with the client origin at
    // (100, 50), the rectangle {10, 20, 30, 40} lands at {110, 70, 130, 90}.
    CurrentWindowSystem().ClientOrigin(App.mainWindow, &originX, &originY);
    std::vector<PresentRect> rects;
    if (flags & 1) {
        int width = 0;
        int height = 0;
        CurrentWindowSystem().ClientSize(App.mainWindow, &width, &height);
        rects.push_back(PresentRect{0, 0, width, height});
    } else {
        rects = Ports().displayMergedDirtyRects();
    }
    if (Ports().fastMousePresentRects(rects, originX, originY) != 0) return 0;
    Ports().displayRollDirtyRects(false);
    return 1;
}

void PlayIntroMovies() {
    if (!App.fullScreen || !App.introVideos) return;
    // These strings must outlive the playVideos call, which gets pointers into them. One missing
    // video does not stop the other: both names are passed on if either exists.
    std::string logo = MoviePath(kIntroMovies[0]);
    std::string intro = MoviePath(kIntroMovies[1]);
    if (!MovieExists(kIntroMovies[0]) && !MovieExists(kIntroMovies[1])) return;
    Ports().playVideos({logo.c_str(), intro.c_str()});
}

void HideSystemCursor() { CurrentWindowSystem().SetSystemCursorVisible(false); }

void RestoreSystemCursor() { CurrentWindowSystem().SetSystemCursorVisible(true); }

void CreateFastMouse(int keep, int shell, int fullSet) {
    DisplayFacts display = Ports().readDisplayFacts();
    // A refusal also destroys a mouse left from an earlier display, so the cursor never outlasts
    // the conditions it was made under.
    bool refuse = !App.fastMouse || !display.exists || !display.fullScreen || (keep == 0 && display.hardwareTexturing);
    if (refuse) {
        DestroyFastMouse();
        return;
    }
    Ports().createFastMouse(keep, shell, fullSet);
}

void DestroyFastMouse() {
    if (Ports().fastMouseExists()) Ports().destroyFastMouse();
}

int32_t MissionLoadId(int32_t a, int32_t b, int32_t c, int32_t d) {
    // With a = 2, b = 3, c set and d zero the id is 3 + 20 + 200 = 223. Ids stay distinct only
    // while a is 0 to 19 and b is 0 to 9.
    return b + 10 * a + (c ? 200 : 0) + (d ? 1000 : 0);
}

LoadingMeterRect LoadingScreenRect(int32_t width, int32_t height) {
    LoadingMeterRect r;
    r.left = width / 8;
    // Dividing before multiplying rounds down to whole sixteenths: 640 x 480 gives {80, 420, 560,
    // 450}, and a height of 600 gives 37 * 14 = 518 for the top.
    r.top = (height / 16) * 14;
    r.right = width - width / 8;
    r.bottom = (height / 16) * 15;
    return r;
}

void DeleteLoadingScreen() {
    if (!CurrentLoadingMeter) return;
    CurrentLoadingMeter->MarkFinished();
    delete CurrentLoadingMeter;
    // Cleared so that a repeated call does nothing; the game's start and failure paths call this
    // without checking for a meter.
    CurrentLoadingMeter = nullptr;
}

void ShowLoadingScreen(int32_t id) {
    DeleteLoadingScreen();
    int32_t width = App.requestedWidth;
    int32_t height = App.requestedHeight;
    DisplayFacts display = Ports().readDisplayFacts();
    // The actual mode wins over the requested size, which serves only while the display has no
    // mode.
    if (display.hasMode) {
        width = display.modeWidth;
        height = display.modeHeight;
    }
    CurrentLoadingMeter =
        new LoadingMeter(id, LoadingScreenRect(width, height), 0x00E67B6Cu, "LOADINGBACKGROUND0", 1, 0xC0C0C0u, 0);
}

}  // namespace velmora
