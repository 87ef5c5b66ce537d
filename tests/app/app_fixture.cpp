/*
 * Runs application tests against a display that exists only as data. InstallFakeDisplay points the
 * display ports at functions that read and change the shared FakeDisplay, so a test can set its
 * switches, run the application code and then check its counters and facts. SetUp puts that
 * display, the fixture's own window system, services and clock, and a temporary directory in
 * place, and TearDown takes them out again. CreateWindowAndDisplay is a separate step for tests
 * that need a main window and renderer.
 */
#include "app_fixture.h"

#include <stdlib.h>

#include <filesystem>

#include "app/app_ports.h"
#include "game/app_state.h"
#include "app/display_setup.h"
#include "app/window_procedure.h"
#include "frontend/front_end_state.h"
#include "frontend/settings.h"
#include "app/shell.h"
#include "gui/gui_objects.h"
#include "host/system/message_box.h"
#include "host/system/registry_store.h"
#include "network/net_game.h"
#include "render/framework/display_flags.h"

namespace velmora {

FakeDisplayState FakeDisplay;

namespace {

int FakeCreateDirectDraw(const DisplayRequest&) { return 1; }

int FakeCreate(const DisplayRequest& request, WindowHandle, DisplayDeviceCreated onDeviceCreated) {
    // Counted before the failure switch is read, so a refused creation still shows in creates and
    // lastRequest.
    ++FakeDisplay.creates;
    FakeDisplay.lastRequest = request;
    if (FakeDisplay.failCreate) return 0;
    DisplayFacts& f = FakeDisplay.facts;
    // Starts from default facts so that nothing from an earlier mode survives a second creation.
    f = DisplayFacts{};
    f.exists = true;
    f.renderingPossible = true;
    f.fullScreen = request.fullScreen != 0;
    f.hasFrontSurface = true;
    f.hasBackBuffer = true;
    f.pageFlipping = request.fullScreen != 0;
    f.hasMode = true;
    f.modeWidth = request.width;
    f.modeHeight = request.height;
    f.modeBitsPerPixel = request.bitsPerPixel;
    f.trueColourTextures = FakeDisplay.trueColourTextures;
    // The facts are already filled in when the callback runs, so code it calls sees the new
    // display. If it returns false they are wiped again and creation fails.
    if (onDeviceCreated && !onDeviceCreated(request.width, request.height)) {
        f = DisplayFacts{};
        return 0;
    }
    return 1;
}

int FakeCleanup() {
    ++FakeDisplay.cleanups;
    FakeDisplay.facts = DisplayFacts{};
    return 1;
}

int FakeWindowHook(int* stop, int64_t* result, WindowHandle, uint32_t, uint64_t, int64_t) {
    *stop = 0;
    *result = 0;
    return 1;
}

std::vector<PresentRect> FakeMerged() {
    // This frame's rectangles come first, then last frame's; duplicates and overlaps are kept.
    std::vector<PresentRect> merged = FakeDisplay.dirtyThisFrame;
    merged.insert(merged.end(), FakeDisplay.dirtyLastFrame.begin(), FakeDisplay.dirtyLastFrame.end());
    return merged;
}

void FakeRoll(bool) {
    // The copy must come before the clear, or last frame's list would always be empty.
    FakeDisplay.dirtyLastFrame = FakeDisplay.dirtyThisFrame;
    FakeDisplay.dirtyThisFrame.clear();
}

bool FakeBits(int* bits) {
    // Without a display the caller's value is left untouched.
    if (!FakeDisplay.facts.exists) return false;
    *bits = FakeDisplay.backBufferBits;
    return true;
}

bool FakeModeMatches(const DisplayRequest& r) {
    const DisplayFacts& f = FakeDisplay.facts;
    return f.hasMode && f.modeWidth == r.width && f.modeHeight == r.height && f.modeBitsPerPixel == r.bitsPerPixel;
}

void FakeDevices(DisplayDeviceVisitor visitor, void* context) {
    DisplayDeviceEntry primary;
    visitor(primary, context);
}

}  // namespace

void InstallFakeDisplay() {
    // Resets counters, switches and facts, so a test must set its switches after this call.
    FakeDisplay = FakeDisplayState{};
    AppPorts& p = Ports();
    p.createDirectDraw = FakeCreateDirectDraw;
    p.createFramework = FakeCreate;
    p.cleanupFramework = FakeCleanup;
    // The port lambdas capture nothing and reach their state through the global FakeDisplay.
    p.attachBackClipper = [](WindowHandle) {
        ++FakeDisplay.clippersAttached;
        return BackClipperStep::kDone;
    };
    p.setClearRect = [](const PresentRect&) { return 1; };
    p.showBackBuffer = [](int) {
        ++FakeDisplay.shows;
        return FakeDisplay.facts.exists ? 1 : 0;
    };
    p.readDisplayFacts = [] { return FakeDisplay.facts; };
    p.displayWindowHook = FakeWindowHook;
    p.displayPause = [](bool pause) { FakeDisplay.facts.paused = pause; };
    p.displayMergedDirtyRects = FakeMerged;
    p.displayRollDirtyRects = FakeRoll;
    p.displayRestoreSurfaces = [] { return true; };
    p.displayClearBackBuffer = [] { return FakeDisplay.facts.hasBackBuffer; };
    p.displayBackBufferBits = FakeBits;
    p.displayModeMatches = FakeModeMatches;
    p.displayRenderDevice = []() -> void* { return nullptr; };
    p.displayRenderViewport = []() -> void* { return nullptr; };
    p.displayLastErrorText = [] { return "The display failed.\n"; };
    p.forEachDisplayDevice = FakeDevices;
    p.displayDeviceCan3D = [](const DisplayDeviceEntry& d) { return d.primary; };
}

void AppTest::SetUp() {
    // A writable array, because mkdtemp replaces the X characters in place with the name it made.
    char pattern[] = "/tmp/velmora_app_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    hadRuntimeDir_ = old != nullptr;
    // Copied into a string because the pointer from getenv may not stay valid once setenv changes
    // the variable.
    if (old) oldRuntimeDir_ = old;
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    SetRegistryPath(dir_ + "/config/velmora/registry.ini");

    ResetAppState();
    // The ports are reset before the fake is installed; the other way round would throw the fake's
    // functions away.
    ResetAppPorts();
    InstallFakeDisplay();
    ShellScreenId = 0;
    ShellActive = 0;
    CurrentSettings = DefaultSettings();
    FrontEndSettings = DefaultSettings();
    LowResolutionFlag = 0;
    SeparateRenderTarget = 0;
    DisplayDeviceFlag = 0;
    CurrentMission = kNoMission;
    DeleteModalBox();
    SetWindowSystem(&windows_);
    SetSystemServices(&system_);
    SetClock(&clock_);
    // Records each message box and answers from the front of answers_, using up one entry per box.
    // With answers 6 and 7 queued, the first box gets 6, the second 7 and a third 0. The lambda
    // holds this fixture's address, so TearDown has to remove it.
    SetHeadlessMessageBoxAnswerer([this](const char* text, const char* caption, uint32_t flags) {
        boxes_.push_back(BoxSeen{text, caption, flags});
        if (answers_.empty()) return 0;  // not a button: the first button
        int answer = answers_.front();
        answers_.erase(answers_.begin());
        return answer;
    });
    testing::internal::CaptureStderr();
    capturing_ = true;
}

void AppTest::TearDown() {
    StopCapturingStderr();
    SetHeadlessMessageBoxAnswerer(nullptr);
    SetWindowSystem(nullptr);
    SetSystemServices(nullptr);
    SetRegistryPath("");
    DeleteModalBox();
    // A test that ends inside the shell leaves its objects to the program's
    // end, which frees them.
    DeleteShellObjects();
    ResetAppPorts();
    ResetAppState();
    DisplayDeviceFlag = 0;
    // Last: tearing the display down waits on the clock, which must still be
    // the test's own so that no real second passes.
    SetClock(nullptr);
    system_.lock.Release();
    // Unsetting is kept apart from restoring, so a variable that was absent does not come back as
    // an empty one.
    if (hadRuntimeDir_) setenv("XDG_RUNTIME_DIR", oldRuntimeDir_.c_str(), 1); else unsetenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    // The error-code form does not throw on a failed removal; the failure is reported as a test
    // failure below.
    std::filesystem::remove_all(dir_, ec);
    EXPECT_FALSE(ec) << ec.message();
}

void AppTest::CreateWindowAndDisplay() {
    App.mainWindow = windows_.CreateMainWindow("Velmora", 640, 480, true, MainWndProc);
    // Windows gives registered messages numbers from 0xC000 to 0xFFFF, which fit in 16 bits.
    App.wheelMessage = uint16_t(windows_.RegisterWindowMessage("MSWHEEL_ROLLMSG"));
    App.autoPlayMessage = uint16_t(windows_.RegisterWindowMessage("QueryCancelAutoPlay"));
    DisplayRequest request;
    FillModeRequest(&request, 1);
    // A failed ASSERT leaves only this function, so the calling test goes on unless it checks for
    // the failure.
    ASSERT_TRUE(InitRenderer(request));
}

}  // namespace velmora
