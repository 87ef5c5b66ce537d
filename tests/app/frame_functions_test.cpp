#include "app/frame_functions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_ports.h"
#include "game/app_state.h"
#include "app/display_setup.h"
#include "app/report_error.h"
#include "app/shutdown.h"
#include "app_fixture.h"
#include "frontend/settings.h"
#include "app/shell.h"
#include "gameui/gui_layout.h"
#include "gui/gui_objects.h"
#include "gui/surface/gui_fatal.h"
#include "render/framework/display_flags.h"
#include "scene/render_scene.h"
#include "savegame/saved_game_flag.h"

namespace velmora {
namespace {

// A game session that can be told to fail, counting starts and shutdowns.
struct FakeSession {
    // The members are static because the ports are given plain functions that carry no object. A
    // result of 1 means success and 0 failure. lastBuilderMode is -1 until a start, as a start
    // passes 0 or 1.
    static int startResult;
    static int starts;
    static int lastBuilderMode;
    static int shutdowns;
    static int renderResult;
    static int renders;
    static int Start(int builderMode) {
        ++starts;
        lastBuilderMode = builderMode;
        return startResult;
    }
    static void Shutdown() { ++shutdowns; }
    static int Render() {
        ++renders;
        return renderResult;
    }
};
int FakeSession::startResult = 1;
int FakeSession::starts = 0;
int FakeSession::lastBuilderMode = -1;
int FakeSession::shutdowns = 0;
int FakeSession::renderResult = 1;
int FakeSession::renders = 0;

// The base fixture is set up first, then the session ports are replaced, and only then are the
// window and display made. The fake's counters are reset each time because they are static and
// would carry over from the test before.
class FrameFunctionTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        FakeSession::startResult = 1;
        FakeSession::starts = 0;
        FakeSession::lastBuilderMode = -1;
        FakeSession::shutdowns = 0;
        FakeSession::renderResult = 1;
        FakeSession::renders = 0;
        Ports().startGameSession = FakeSession::Start;
        Ports().shutdownGameSession = FakeSession::Shutdown;
        Ports().renderScene = FakeSession::Render;
        CreateWindowAndDisplay();
        App.appMode = kAppModeFrontEnd;
    }
    // Runs the installed frame function once.
    void Step() {
        // Guards the call through the pointer below. The ASSERT leaves only Step, so the test
        // itself goes on with its next line.
        ASSERT_NE(App.frameFunction, nullptr);
        App.frameFunction();
    }
    // Reading takes the messages out of the queue, and those of other kinds are thrown away with
    // them. A second call therefore counts only what was posted since the first.
    int QuitMessagesPosted() {
        int count = 0;
        HostMessage m;
        while (windows_.PeekMessage(&m)) count += m.message == kMsgQuit;
        return count;
    }
};

// Entering takes one step, and GameFrame then stays installed while the game runs. With GameOver
// set, the next frame only installs LeaveGame; the session is shut down by the step after it.
// Leaving a game asks for shell screen 7, where leaving the builder asks for 0.
TEST_F(FrameFunctionTest, GameGoesFromEnterThroughFramesToLeaveAndBackToTheShell) {
    App.frameFunction = EnterGame;
    Step();
    EXPECT_EQ(FakeSession::starts, 1);
    EXPECT_EQ(FakeSession::lastBuilderMode, 0);
    EXPECT_EQ(App.appMode, kAppModeInGame);
    EXPECT_EQ(App.frameFunction, &GameFrame);

    Step();
    Step();
    EXPECT_EQ(FakeSession::renders, 2);
    EXPECT_EQ(App.frameFunction, &GameFrame);

    GameOver = 1;
    Step();
    EXPECT_EQ(App.frameFunction, &LeaveGame);
    Step();
    EXPECT_EQ(FakeSession::shutdowns, 1);
    EXPECT_EQ(ShellScreenId, 7);
    EXPECT_EQ(App.appMode, kAppModeFrontEnd);
    EXPECT_EQ(App.frameFunction, &ShellInit);
    Step();
    EXPECT_EQ(App.appMode, kAppModeFrontEndRunning);
    EXPECT_TRUE(boxes_.empty());
}

// The builder shares GameFrame with the game; what differs is the mode given to the session, 1
// instead of 0, and the way out. Leaving also clears BuilderFlag, so that it does not mark a later
// session.
TEST_F(FrameFunctionTest, BuilderEntersWithItsVariantAndLeavesToTheMainMenu) {
    BuilderFlag = 1;
    App.frameFunction = EnterFortressBuilder;
    Step();
    EXPECT_EQ(FakeSession::lastBuilderMode, 1);
    EXPECT_EQ(App.appMode, kAppModeInBuilder);
    EXPECT_EQ(App.frameFunction, &GameFrame);
    App.frameFunction = LeaveFortressBuilder;
    Step();
    EXPECT_EQ(FakeSession::shutdowns, 1);
    EXPECT_EQ(App.appMode, kAppModeFrontEnd);
    EXPECT_EQ(ShellScreenId, 0);
    EXPECT_EQ(BuilderFlag, 0);
    EXPECT_EQ(App.frameFunction, &ShellInit);
}

// The handover takes three steps after the shell screen becomes 5: ShellFrame changes the mode to
// teardown, the next step installs EnterGame, and the last one enters the game.
TEST_F(FrameFunctionTest, ShellHandsOverToTheGameWhenItsScreenAsksToLeave) {
    App.frameFunction = ShellInit;
    Step();
    Step();
    EXPECT_EQ(App.frameFunction, &ShellFrame);
    ShellScreenId = 5;
    Step();
    EXPECT_EQ(App.appMode, kAppModeShellTeardown);
    Step();
    EXPECT_EQ(App.appMode, kAppModeEnteringGame);
    EXPECT_EQ(App.frameFunction, &EnterGame);
    Step();
    EXPECT_EQ(App.appMode, kAppModeInGame);
}

// A start that returns 0 is still followed by a shutdown, so that a half-started session is
// cleaned up. One box is shown and the program goes on in the front end with quit still 0. The
// builder takes the same way back and clears its flag; its shutdown makes the count 2.
TEST_F(FrameFunctionTest, FailedSessionStartIsTornDownReportedAndReturnsToTheFrontEnd) {
    FakeSession::startResult = 0;
    App.frameFunction = EnterGame;
    Step();
    EXPECT_EQ(FakeSession::shutdowns, 1);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, std::string(kGameStartFailedText) + "\r\n");
    EXPECT_EQ(App.frameFunction, &ShellInit);
    EXPECT_EQ(App.appMode, kAppModeFrontEnd);
    EXPECT_EQ(ShellScreenId, 0);
    EXPECT_EQ(App.quit, 0);

    BuilderFlag = 1;
    App.frameFunction = EnterFortressBuilder;
    Step();
    EXPECT_EQ(App.frameFunction, &ShellInit);
    EXPECT_EQ(BuilderFlag, 0);
    EXPECT_EQ(FakeSession::shutdowns, 2);
}

TEST_F(FrameFunctionTest, QuitFromGameEndsTheSessionDestroysTheWindowAndShutsDownOnce) {
    App.frameFunction = EnterGame;
    Step();
    App.frameFunction = QuitFromGame;
    Step();
    EXPECT_EQ(App.appMode, kAppModeLeavingGame);
    EXPECT_EQ(App.frameFunction, &EmptyFrame);
    EXPECT_EQ(ShellScreenId, 7);
    // The number of windows made is passed as the handle, which names the newest window as long as
    // handles are numbered upwards from 1.
    EXPECT_FALSE(windows_.WindowExists(windows_.windowsCreated()));
    EXPECT_EQ(App.mainWindow, 0u);
    // The session ended in QuitFromGame and again (harmlessly) in ShutdownApp.
    EXPECT_EQ(FakeSession::shutdowns, 2);
    EXPECT_EQ(App.quit, 1);
    EXPECT_EQ(QuitMessagesPosted(), 1);
}

// The teardown blanks the back buffer, shows it as the shell's frame, and
// blanks it again: one frame is shown, black.
TEST_F(FrameFunctionTest, TeardownShowsOneBlackShellFrame) {
    // Static because the port lambdas capture nothing, and cleared because a static keeps its text
    // when the test is repeated in one process.
    static std::string calls;
    calls.clear();
    Ports().displayClearBackBuffer = [] {
        calls += 'F';
        return true;
    };
    // Flags of 0 are logged as P and any others as W, so the expected FPF also says that the frame
    // is shown with no flags.
    Ports().showBackBuffer = [](int flags) {
        calls += flags ? 'W' : 'P';
        return 1;
    };
    TeardownApp();
    // The window's destruction shut the program down, which blanks the
    // screen once more in its own way.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.substr(0, 3), "FPF");
    EXPECT_EQ(App.quit, 1);
}

// The second call must find the work done: one session shutdown, one display cleanup and one quit
// message in all.
TEST_F(FrameFunctionTest, ShutdownRunsItsStepsOnce) {
    ShutdownApp();
    ShutdownApp();
    EXPECT_EQ(FakeSession::shutdowns, 1);
    EXPECT_EQ(FakeDisplay.cleanups, 1);
    EXPECT_EQ(App.quit, 1);
    EXPECT_EQ(QuitMessagesPosted(), 1);
    EXPECT_FALSE(FakeDisplay.facts.exists);
    // A frame after the shutdown does nothing.
    App.frameFunction = GameFrame;
    Step();
    EXPECT_EQ(FakeSession::renders, 0);
}

// The count is never set back by good frames. The first failure makes it 1, fifty good frames
// leave it there, the second makes it 2 with the program still running, and the third makes it 3
// and quits. Three failures give a box each, and the limit adds a fourth.
TEST_F(FrameFunctionTest, ThirdRenderFailureEndsTheProgramEvenFarApart) {
    App.frameFunction = EnterGame;
    Step();
    FakeSession::renderResult = 0;
    Step();
    FakeSession::renderResult = 1;
    for (int i = 0; i < 50; ++i) Step();
    FakeSession::renderResult = 0;
    Step();
    EXPECT_EQ(RenderFailureCount, 2);
    EXPECT_EQ(App.quit, 0);
    Step();
    EXPECT_EQ(RenderFailureCount, 3);
    EXPECT_EQ(App.quit, 1);
    ASSERT_EQ(boxes_.size(), 4u);
    EXPECT_EQ(boxes_[0].text, "RenderScene failed.\n\r\n");
    EXPECT_EQ(boxes_[3].text, "Rendering has failed too many times.  Aborting execution.\n\r\n");
    EXPECT_EQ(FakeSession::shutdowns, 1);
}

// Failing to set the shown rectangle or to present counts as a failed frame
// too; only the rectangle's failure is reported (with the display's text).
// The rectangle shown is the 3D view's.
TEST_F(FrameFunctionTest, ClearRectAndPresentFailuresCountTowardsTheLimit) {
    static PresentRect shown;
    static int clearResult = 1;
    static int presentResult = 1;
    // Set again because the initialisers of statics run only once in a process, and an earlier run
    // of this test leaves presentResult at 0.
    clearResult = 1;
    presentResult = 1;
    Ports().renderScene = [] { return 1; };
    Ports().setClearRect = [](const PresentRect& r) {
        shown = r;
        return clearResult;
    };
    Ports().showBackBuffer = [](int) { return presentResult; };
    App.frameFunction = EnterGame;
    Step();
    const int keptWidth = SceneViewWidth, keptHeight = SceneViewHeight;
    SceneViewWidth = 632;
    SceneViewHeight = 400;
    Step();
    SceneViewWidth = keptWidth;
    SceneViewHeight = keptHeight;
    EXPECT_EQ(shown.left, 0);
    EXPECT_EQ(shown.top, 0);
    EXPECT_EQ(shown.right, 632);
    EXPECT_EQ(shown.bottom, 400);
    EXPECT_EQ(RenderFailureCount, 0);

    // From here each step fails once. The rectangle's failure makes the count 1 and shows a box;
    // the two failed presents make it 2 and 3 without a box of their own, so the second box is the
    // one for the limit.
    clearResult = 0;
    Step();
    EXPECT_EQ(RenderFailureCount, 1);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "The display failed.\n\r\n");

    clearResult = 1;
    presentResult = 0;
    Step();
    EXPECT_EQ(RenderFailureCount, 2);
    EXPECT_EQ(boxes_.size(), 1u);  // a failed present is only counted
    EXPECT_EQ(App.quit, 0);
    Step();
    EXPECT_EQ(RenderFailureCount, 3);
    EXPECT_EQ(App.quit, 1);
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[1].text, "Rendering has failed too many times.  Aborting execution.\n\r\n");
}

// When entering a game keeps the display and when it makes it again.
struct KeepCase {
    const char* what;
    int32_t driverChoice;
    int32_t colourDepthChoice;
    int32_t resolutionChoice;
    int32_t threeDDeviceFound;
    bool palettizedDisplay;
    uint8_t use16BitTextures;
    bool recreated;
    int32_t deviceFlag = 0;
    // The display's 3D view goes to a surface of its own.
    bool separateTarget = false;
};

// FrameFunctionTest is already a test fixture, so only the parameter interface is added to it.
class DisplayKeepTest : public FrameFunctionTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(DisplayKeepTest, EnterGameRecreatesTheDisplayOnlyWhenItCannotServe) {
    const KeepCase& c = GetParam();
    FrontEndSettings.options[kOptionDevice] = c.driverChoice;
    FrontEndSettings.options[kOptionColourDepth] = c.colourDepthChoice;
    FrontEndSettings.options[kOptionResolution] = c.resolutionChoice;
    ThreeDDeviceFound = c.threeDDeviceFound;
    FakeDisplay.facts.palettizedDisplay = c.palettizedDisplay;
    Use16BitTextures = c.use16BitTextures;
    DisplayDeviceFlag = c.deviceFlag;
    FakeDisplay.facts.separateTarget = c.separateTarget;
    // The fixture has already made a display, so only the differences from these counts belong to
    // EnterGame.
    const int createsBefore = FakeDisplay.creates;
    const int cleanupsBefore = FakeDisplay.cleanups;
    App.frameFunction = EnterGame;
    Step();
    // These globals are put back before the checks, so that a failing case leaves nothing behind
    // for the next one.
    ThreeDDeviceFound = 0;
    Use16BitTextures = 0;
    EXPECT_EQ(FakeDisplay.creates - createsBefore, c.recreated ? 1 : 0) << c.what;
    EXPECT_EQ(FakeDisplay.cleanups - cleanupsBefore, c.recreated ? 1 : 0) << c.what;
    EXPECT_EQ(App.frameFunction, &GameFrame) << c.what;
    EXPECT_EQ(FakeSession::starts, 1) << c.what;
    EXPECT_EQ(windows_.clientWidth(), c.recreated ? App.requestedWidth : 640) << c.what;
    if (c.recreated) {
        EXPECT_EQ(FakeDisplay.lastRequest.deviceFlag, c.deviceFlag) << c.what;
    }
}

// The first two rows are displays that serve: colour depth choice 1, resolution choice 2 and
// exactly one of palettizedDisplay and use16BitTextures set. A chosen driver or a found 3D device
// alone still keeps the display, but both together do not. The device flag forces a new display
// even where all else serves.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayKeepTest,
    ::testing::Values(KeepCase{"same mode, one flag", 0, 1, 2, 0, true, 0, false},
                      KeepCase{"same mode, the other flag", 0, 1, 2, 0, false, 1, false},
                      KeepCase{"both flags", 0, 1, 2, 0, true, 1, true},
                      KeepCase{"neither flag", 0, 1, 2, 0, false, 0, true},
                      KeepCase{"larger mode", 0, 1, 3, 0, true, 0, true},
                      KeepCase{"8 bits", 0, 0, 2, 0, true, 0, true},
                      KeepCase{"low resolution", 0, 1, 1, 0, true, 0, true},
                      KeepCase{"driver chosen, no 3D device", 1, 1, 2, 0, true, 0, false},
                      KeepCase{"default driver, 3D device found", 0, 1, 2, 1, true, 0, false},
                      KeepCase{"driver chosen and 3D device found", 2, 1, 2, 1, true, 0, true},
                      KeepCase{"device flag set, all else serves", 0, 1, 2, 0, true, 0, true, 1},
                      KeepCase{"device flag set, other flag", 0, 1, 2, 0, false, 1, true, 1},
                      KeepCase{"device flag set, driver chosen", 1, 1, 2, 0, true, 0, true, 1},
                      KeepCase{"the view apart from the back buffer, the settings want it there", 0, 1, 2, 0, true, 0,
                               true, 0, true}));

// A saved size larger than the screen (1024 x 768 saved, an 800 x 600
// screen whose display offers 800 x 600 at most): the game is made at the
// largest mode the display offers, with that mode's layout, not at the
// saved size shrunk onto the screen.
TEST_F(FrameFunctionTest, ASavedSizeLargerThanTheDisplayOffersFallsBackToItsLargestMode) {
    struct Case {
        int32_t resolutionChoice, largestWidth, largestHeight, width, height;
    };
    const Case cases[] = {
        {4, 800, 600, 800, 600},
        {4, 640, 480, 640, 480},
        {3, 640, 480, 640, 480},
        {3, 1024, 768, 800, 600},
        {4, 1024, 768, 1024, 768},
    };
    // Each pass enters the game again with another choice and limit. Choice 4 asks for 1024 x 768
    // and choice 3 for 800 x 600. The limit only lowers the size: choice 3 stays at 800 x 600
    // where 1024 x 768 is offered, and falls to 640 x 480 where that is the largest.
    for (const Case& c : cases) {
        FrontEndSettings.options[kOptionColourDepth] = 1;
        FrontEndSettings.options[kOptionResolution] = c.resolutionChoice;
        ApplySettings(FrontEndSettings);
        FakeDisplay.facts.largestModeWidth = c.largestWidth;
        FakeDisplay.facts.largestModeHeight = c.largestHeight;
        App.frameFunction = EnterGame;
        Step();
        EXPECT_EQ(FakeDisplay.lastRequest.width, c.width) << c.resolutionChoice << " on " << c.largestWidth;
        EXPECT_EQ(FakeDisplay.lastRequest.height, c.height) << c.resolutionChoice << " on " << c.largestWidth;
        EXPECT_EQ(SelectedGuiLayoutWidth(), c.width) << c.resolutionChoice << " on " << c.largestWidth;
    }
}

// Both ways of filling a request must copy the flag. Each pass uses a fresh request, so a value
// left from the pass before cannot satisfy the check.
TEST_F(FrameFunctionTest, TheDeviceFlagGoesIntoEveryDisplayRequest) {
    DisplayDeviceFlag = 1;
    for (int defaults : {1, 0}) {
        DisplayRequest request;
        FillModeRequest(&request, defaults);
        EXPECT_EQ(request.deviceFlag, 1) << "defaults " << defaults;
    }
    DisplayDeviceFlag = 0;
    DisplayRequest request;
    FillModeRequest(&request, 1);
    EXPECT_EQ(request.deviceFlag, 0);
}

// The first step loads and does not render; the second renders and does not load. The test never
// clears SavedGameFlag, so the frame must do it, or the load would run again.
TEST_F(FrameFunctionTest, PendingLoadRunsInsteadOfTheFrameOnce) {
    static int loads = 0;
    static std::string path;
    loads = 0;
    Ports().loadGame = [](const char* p) {
        ++loads;
        path = p;
    };
    App.frameFunction = EnterGame;
    Step();
    SavedGameFlag = 1;
    SavePath = "SaveGame\\one.sav";
    Step();
    Step();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(path, "SaveGame\\one.sav");
    EXPECT_EQ(FakeSession::renders, 1);
}

// The repeated 7 and 9 take no new slot, and the ids keep the order of their first arrival: 7, 9,
// 11, 13. Once the list is full a further id is dropped, yet the answer is 1 for a repeated or
// dropped id too.
TEST_F(FrameFunctionTest, DepartedPlayersAreBoundedAndNotRepeated) {
    const uint32_t ids[] = {7, 7, 9, 11, 9, 13, 15, 17};
    for (uint32_t id : ids) EXPECT_EQ(QueueDepartedPlayer(id), 1);
    ASSERT_EQ(DepartedPlayerCount, kMaxDepartedPlayers);
    EXPECT_EQ(DepartedPlayers[0], 7u);
    EXPECT_EQ(DepartedPlayers[1], 9u);
    EXPECT_EQ(DepartedPlayers[2], 11u);
    EXPECT_EQ(DepartedPlayers[3], 13u);
}

std::vector<std::string>& GuiReports() {
    static std::vector<std::string> reports;
    return reports;
}

TEST_F(FrameFunctionTest, FirstConnectionLossShowsTheBoxTheSecondLeaves) {
    App.frameFunction = EnterGame;
    Step();
    // No file art exists here: the box reports its missing art and is
    // still made.
    GuiReports().clear();
    // This handler only records the text and returns, which lets the making of the box go on after
    // the report. It is taken out again straight after the call.
    SetGuiFatalHandler([](const char* text) { GuiReports().emplace_back(text); });
    EXPECT_EQ(OnConnectionLost(), 1);
    SetGuiFatalHandler(nullptr);
    ASSERT_FALSE(GuiReports().empty());
    EXPECT_EQ(GuiReports()[0], "Can't create direct draw surface from image label #27.");
    ASSERT_NE(CurrentModalBox, nullptr);
    EXPECT_EQ(CurrentModalBox->text, "Connection lost.");
    EXPECT_EQ(App.frameFunction, &GameFrame);
    EXPECT_EQ(OnConnectionLost(), 1);
    EXPECT_EQ(App.frameFunction, &LeaveGame);
    // The second loss has already installed LeaveGame. Going back to GameFrame makes sure that the
    // LeaveGame seen at the end comes from the box's OK answer.
    App.frameFunction = GameFrame;
    ASSERT_NE(CurrentModalBox->callback, nullptr);
    CurrentModalBox->callback(kModalAnswerOk);
    EXPECT_EQ(App.frameFunction, &LeaveGame);
}

// Runs in the child process of a death test. Counters changed there are lost to the parent, so the
// shutdown port writes a line to stderr for it to match. Exit code 42 is reached only if
// FatalError returns.
void FatalThenCarryOn() {
    Ports().shutdownGameSession = [] { fprintf(stderr, "[session shut down]\n"); };
    FatalError("Pixel Bit Depth must be either %d or %d", 8, 16);
    fprintf(stderr, "[carried on after the fatal error]\n");
    std::exit(42);
}

// The same scheme for a 24-bit back buffer: reaching the last lines would mean that EnterGame
// accepted the depth, and the exit code would give it away.
void EnterGameOn24BitDisplay() {
    Ports().shutdownGameSession = [] { fprintf(stderr, "[session shut down]\n"); };
    FakeDisplay.backBufferBits = 24;
    App.frameFunction = EnterGame;
    App.frameFunction();
    fprintf(stderr, "[the game was entered]\n");
    std::exit(42);
}

TEST_F(FrameFunctionTest, DisplayOfAnotherDepthThan8Or16EndsTheProgramBeforeTheSession) {
    // The death test matches the child's stderr, so the capture has to end first. The pattern also
    // fixes the order: the message comes before the session's shutdown.
    StopCapturingStderr();
    EXPECT_EXIT(EnterGameOn24BitDisplay(), ::testing::ExitedWithCode(kFatalErrorExitCode),
                "Pixel Bit Depth must be either 8 or 16.*\\[session shut down\\]");
}

// With Use16BitTextures at 0, a display that is not palettized cannot be kept, so EnterGame has to
// make a new one and meets the failure. The last box is read because others may come before it.
TEST_F(FrameFunctionTest, FailedDisplayRecreationEndsTheProgramWithoutStartingTheSession) {
    FakeDisplay.failCreate = true;
    FakeDisplay.facts.palettizedDisplay = false;  // the display must be re-created
    App.frameFunction = EnterGame;
    Step();
    EXPECT_EQ(FakeSession::starts, 0);
    EXPECT_EQ(App.quit, 1);
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.back().text, "D3D Init failed.\n\r\n");
}

TEST_F(FrameFunctionTest, FatalErrorShutsDownAndNeverReturns) {
    StopCapturingStderr();
    EXPECT_EXIT(FatalThenCarryOn(), ::testing::ExitedWithCode(kFatalErrorExitCode),
                "Pixel Bit Depth must be either 8 or 16.*\\[session shut down\\]");
}

}  // namespace
}  // namespace velmora
