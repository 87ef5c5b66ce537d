#include "app/display_setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_ports.h"
#include "game/app_state.h"
#include "app/window_procedure.h"
#include "app_fixture.h"
#include "platform/file/file_system.h"
#include "scene/render_scene.h"

namespace velmora {
namespace {

TEST(LoadingScreenTest, RectangleFollowsTheDisplaySize) {
    struct Case {
        int32_t w, h, left, top, right, bottom;
    };
    const Case cases[] = {
        {640, 480, 80, 420, 560, 450},
        {800, 600, 100, 518, 700, 555},   // 600/16 = 37
        {320, 200, 40, 168, 280, 180},    // 200/16 = 12
        {650, 490, 81, 420, 569, 450},    // 650/8 = 81, 490/16 = 30
        {1024, 768, 128, 672, 896, 720},
    };
    for (const Case& c : cases) {
        LoadingMeterRect r = LoadingScreenRect(c.w, c.h);
        EXPECT_EQ(r.left, c.left) << c.w;
        EXPECT_EQ(r.top, c.top) << c.h;
        EXPECT_EQ(r.right, c.right) << c.w;
        EXPECT_EQ(r.bottom, c.bottom) << c.h;
    }
}

TEST(LoadingScreenTest, MissionLoadIdCombinesItsParts) {
    EXPECT_EQ(MissionLoadId(0, 0, 0, 0), 0);
    EXPECT_EQ(MissionLoadId(3, 4, 0, 0), 34);
    EXPECT_EQ(MissionLoadId(3, 4, 1, 0), 234);
    EXPECT_EQ(MissionLoadId(3, 4, 5, 9), 1234);
}

using DisplaySetupTest = AppTest;

TEST_F(DisplaySetupTest, ShowLoadingScreenReplacesTheMeterWithTheModesRectangle) {
    CreateWindowAndDisplay();
    ShowLoadingScreen(17);
    ASSERT_NE(CurrentLoadingMeter, nullptr);
    EXPECT_EQ(CurrentLoadingMeter->id(), 17);
    EXPECT_EQ(CurrentLoadingMeter->rect().top, 420);
    ShowLoadingScreen(18);
    EXPECT_EQ(CurrentLoadingMeter->id(), 18);
    DeleteLoadingScreen();
    EXPECT_EQ(CurrentLoadingMeter, nullptr);
}

std::vector<PresentRect> g_presented;
int g_offsetX = 0;
int FakePresent(const std::vector<PresentRect>& rects, int x, int y) {
    g_presented = rects;
    g_offsetX = x;
    (void)y;
    return 0;
}

TEST_F(DisplaySetupTest, WindowedPresentOfTheWholeWindowCopiesTheClientAreaEvenWhenNothingIsDirty) {
    App.fullScreen = 0;
    CreateWindowAndDisplay();
    Ports().fastMouseExists = [] { return true; };
    Ports().fastMousePresentRects = FakePresent;
    g_presented.clear();
    FakeDisplay.dirtyThisFrame = {PresentRect{10, 10, 20, 20}};
    EXPECT_EQ(PresentFrame(1), 1);
    ASSERT_EQ(g_presented.size(), 1u);
    EXPECT_EQ(g_presented[0].right, 640);
    EXPECT_EQ(g_presented[0].bottom, 480);
    // Without the whole-window bit only the dirty rectangles of this frame
    // and the last one are copied.
    EXPECT_EQ(PresentFrame(0), 1);
    ASSERT_EQ(g_presented.size(), 1u);
    EXPECT_EQ(g_presented[0].left, 10);
    EXPECT_EQ(g_presented[0].top, 10);
    EXPECT_EQ(g_presented[0].right, 20);
    EXPECT_EQ(g_presented[0].bottom, 20);
}

TEST_F(DisplaySetupTest, FastMouseSwitchedOffLeavesNoMouseObjectAndTheCursorHidden) {
    App.fastMouse = 0;
    CreateWindowAndDisplay();
    static int created = 0;
    created = 0;
    Ports().createFastMouse = [](int, int, int) { ++created; };
    CreateFastMouse(0, 1, 1);
    EXPECT_EQ(created, 0);
    HideSystemCursor();
    EXPECT_FALSE(windows_.cursorVisible());
    App.fastMouse = 1;
    CreateFastMouse(1, 1, 1);
    EXPECT_EQ(created, 1);
}

TEST_F(DisplaySetupTest, NoVideoFilesMeansNothingIsPlayed) {
    static int played = 0;
    played = 0;
    Ports().playVideos = [](const std::vector<const char*>&) { ++played; };
    App.fullScreen = 1;
    App.introVideos = 1;
    PlayIntroMovies();  // the test folder has no fmv folder
    EXPECT_EQ(played, 0);
}

// The data's folder and file names may come in capitals; the videos are
// found as the player (through the file layer) finds them.
TEST_F(DisplaySetupTest, VideosInCapitalLettersArePlayed) {
    static int played = 0;
    static std::vector<std::string> paths;
    played = 0;
    paths.clear();
    Ports().playVideos = [](const std::vector<const char*>& names) {
        ++played;
        for (const char* n : names) paths.push_back(n);
    };
    App.fullScreen = 1;
    App.introVideos = 1;
    std::filesystem::create_directories(dir_ + "/FMV");
    std::ofstream(dir_ + "/FMV/INTRO.FMV") << "x";
    ASSERT_NE(FileSystem::Create(dir_), nullptr);
    PlayIntroMovies();
    EXPECT_EQ(played, 1);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(FileSystem::Create(dir_)->ResolvePath(paths[1].c_str()), dir_ + "/FMV/INTRO.FMV");
    // Switched off or windowed: nothing, whatever is on disk.
    App.introVideos = 0;
    PlayIntroMovies();
    App.introVideos = 1;
    App.fullScreen = 0;
    PlayIntroMovies();
    EXPECT_EQ(played, 1);
    FileSystem::Destroy();
}

// Devices of the enumeration: the primary, then three secondaries (which of
// them has 3D is up to each test).
struct DeviceWalkLog {
    std::vector<int> visited;  // indexes the callback was given, in order
};
DeviceWalkLog g_walk;

void FourDevices(DisplayDeviceVisitor visitor, void* context) {
    for (int i = 0; i < 4; ++i) {
        DisplayDeviceEntry entry;
        entry.primary = i == 0;
        entry.index = i;
        g_walk.visited.push_back(i);
        if (!visitor(entry, context)) return;
    }
}

TEST_F(DisplaySetupTest, EnumerationMarksTheFirst3DDeviceOfItsKindAndStopsThere) {
    Ports().forEachDisplayDevice = FourDevices;
    Ports().displayDeviceCan3D = [](const DisplayDeviceEntry& d) { return d.index == 2; };
    ThreeDDeviceFound = 0;

    // The primary device only: it has no 3D, the walk goes on to the end.
    g_walk.visited.clear();
    int32_t primaryHas3D = 7;
    Ports().forEachDisplayDevice(EnumDirectDrawCallback, &primaryHas3D);
    EXPECT_EQ(primaryHas3D, 0);
    EXPECT_EQ(ThreeDDeviceFound, 0);
    EXPECT_EQ(g_walk.visited.size(), 4u);

    // Secondaries: the first has no 3D, the second has and ends the walk.
    g_walk.visited.clear();
    int32_t secondaryHas3D = 7;
    Ports().forEachDisplayDevice(EnumSecondaryDeviceCallback, &secondaryHas3D);
    EXPECT_EQ(secondaryHas3D, 1);
    EXPECT_EQ(ThreeDDeviceFound, 1);
    EXPECT_EQ(g_walk.visited, (std::vector<int>{0, 1, 2}));

    // A 3D primary stops the walk at once; a null context is allowed.
    Ports().displayDeviceCan3D = [](const DisplayDeviceEntry& d) { return d.primary; };
    ThreeDDeviceFound = 0;
    g_walk.visited.clear();
    Ports().forEachDisplayDevice(EnumDirectDrawCallback, nullptr);
    EXPECT_EQ(ThreeDDeviceFound, 1);
    EXPECT_EQ(g_walk.visited, (std::vector<int>{0}));
    ThreeDDeviceFound = 0;
}

// A game that textures in 16 bits needs a device with a texture format that
// is not palette-indexed; without one the renderer is not set up and the
// program shuts down.
TEST_F(DisplaySetupTest, SixteenBitTexturesNeedADeviceWithATrueColourTextureFormat) {
    App.mainWindow = windows_.CreateMainWindow("Velmora", 640, 480, true, MainWndProc);
    DisplayRequest request;
    FillModeRequest(&request, 1);

    Use16BitTextures = 0;
    FakeDisplay.trueColourTextures = false;
    EXPECT_EQ(InitRenderer(request), 1);  // palette textures serve then
    EXPECT_TRUE(boxes_.empty());

    Use16BitTextures = 1;
    FakeDisplay.trueColourTextures = true;
    EXPECT_EQ(InitRenderer(request), 1);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(App.quit, 0);

    FakeDisplay.trueColourTextures = false;
    EXPECT_EQ(InitRenderer(request), 0);
    Use16BitTextures = 0;
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.front().text, "This driver does not support 16 bit textures.\r\n");
    EXPECT_EQ(App.quit, 1);
}

}  // namespace
}  // namespace velmora
