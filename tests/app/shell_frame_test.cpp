// The shell's frame functions on the fake display: the 8-bit display, the
// renderer that fails, the screen table's odd ids, F12, the career movie
// condition; the start menu's actions and what each sets.
#include <gtest/gtest.h>

#include "frontend/connection_screen.h"
#include "frontend/setup/setup_screen.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/app_ports.h"
#include "app/display_setup.h"
#include "app/frame_functions.h"
#include "app/front_end_links.h"
#include "app/shell.h"
#include "app_fixture.h"
#include "frontend/career/chronicle_device.h"
#include "frontend/file_dialog/file_dialog.h"
#include "frontend/front_end_state.h"
#include "frontend/settings.h"
#include "frontend/start_menu.h"
#include "game/app_state.h"
#include "gui/art/art_file_cache.h"
#include "gui/menu/scrub_string_lists.h"
#include "platform/file/file_system.h"
#include "support/career_fixture.h"
#include "support/gui_test_display.h"

namespace velmora {
namespace {

class ShellFrameTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        InstallFrontEndServices();
    }
    void TearDown() override {
        ShellDefaultProcedure = kept_;
        ShellActive = 0;
        ShellScreenId = 0;
        DeleteSetupScreen();
        DeleteConnectionScreen();
        DeleteScoreScreen();
        delete TheChronicleDevice;
        delete TheFileDialog;
        display_.reset();
        // The art file kept open belongs to this test's file layer.
        CloseArtBlockFile();
        if (files_) FileSystem::Destroy();
        if (!here_.empty() && chdir(here_.c_str()) != 0) ADD_FAILURE() << "could not go back to " << here_;
        AppTest::TearDown();
    }
    // The career pages' art in the test's folder, made the current one.
    void WriteCareerArt() {
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        here_ = here;
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        std::filesystem::create_directories("rdata");
        const std::vector<uint8_t> cart = test::CartBlock();
        std::ofstream("rdata/cart.blk", std::ios::binary).write(reinterpret_cast<const char*>(cart.data()),
                                                                std::streamsize(cart.size()));
        // The art is found through the file layer, as the program finds it,
        // and drawn on a 2D display.
        FileSystem::Create(dir_);
        files_ = true;
        display_ = std::make_unique<test::GuiTestDisplay>(640, 480, 16);
        ASSERT_TRUE(display_->Ok());
    }
    int64_t (*kept_)(uint32_t, uint64_t, int64_t) = ShellDefaultProcedure;
    std::string here_;
    bool files_ = false;
    std::unique_ptr<test::GuiTestDisplay> display_;
};

int g_passedOn = 0;
int64_t CountPassedOn(uint32_t, uint64_t, int64_t) {
    ++g_passedOn;
    return 0;
}

TEST_F(ShellFrameTest, F12StopsInTheShellOtherKeysGoOn) {
    g_passedOn = 0;
    ShellDefaultProcedure = CountPassedOn;
    EXPECT_EQ(ShellWndProc(kMsgKeyDown, 0x7B, 0), 1);
    EXPECT_EQ(g_passedOn, 0);
    ShellWndProc(kMsgKeyDown, 0x7A, 0);
    EXPECT_EQ(g_passedOn, 1);
    EXPECT_EQ(ShellWndProc(kMsgMouseMove, 0, (123 << 16) | 321), 1);
    EXPECT_EQ(ShellMouseX, 321);
    EXPECT_EQ(ShellMouseY, 123);
    EXPECT_EQ(g_passedOn, 1);
}

// An 8-bit display never shows the front end: the game is entered and the
// colour-depth option reads 0 afterwards.
TEST_F(ShellFrameTest, AnEightBitDisplayEntersTheGame) {
    CreateWindowAndDisplay();
    FakeDisplay.backBufferBits = 8;
    App.frameFunction = ShellInit;
    App.frameFunction();
    EXPECT_EQ(App.frameFunction, &EnterGame);
    EXPECT_EQ(CurrentSettings.options[kOptionColourDepth], 0);
    EXPECT_EQ(FrontEndSettings.options[kOptionColourDepth], 0);
    EXPECT_EQ(ShellActive, 0);
}

// A renderer that cannot be made ends the program at once: nothing of the
// shell is set up after the report.
TEST_F(ShellFrameTest, AFailedRendererReturnsAtOnce) {
    FakeDisplay.failCreate = true;
    App.frameFunction = ShellInit;
    App.frameFunction();
    EXPECT_EQ(App.quit, 1);
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.back().text, "D3D Init failed.\n\r\n");
    EXPECT_EQ(ShellActive, 0);
    EXPECT_NE(App.frameFunction, &ShellFrame);
    EXPECT_NE(App.appMode, kAppModeFrontEndRunning);
}

// Id 9 moves on by exactly one mission and opens the chronicle device;
// ids 3, 4 and 14 run no screen, only the common tail (a flip).
TEST_F(ShellFrameTest, TheOddIdsOfTheScreenTable) {
    ASSERT_NO_FATAL_FAILURE(WriteCareerArt());
    CreateWindowAndDisplay();
    ShellActive = 1;
    CurrentMission = 4;
    ShellScreenId = kShellNextMission;
    ShellFrame();
    EXPECT_EQ(CurrentMission, 5);
    EXPECT_EQ(ShellScreenId, kShellChronicle);
    ASSERT_NE(TheChronicleDevice, nullptr) << "made when missing";
    const ChronicleDevice* device = TheChronicleDevice;
    EXPECT_EQ(device->startFlag, 1);
    ShellScreenId = kShellNextMission;
    ShellFrame();
    EXPECT_EQ(CurrentMission, 6) << "one more per visit";
    EXPECT_EQ(TheChronicleDevice, device) << "the device is kept";
    EXPECT_EQ(device->startFlag, 1);
    for (int32_t id : {3, 4, 14}) {
        ShellScreenId = id;
        const int shows = FakeDisplay.shows;
        ShellFrame();
        EXPECT_EQ(ShellScreenId, id);
        EXPECT_EQ(FakeDisplay.shows, shows + 1) << id;
    }
    ShellActive = 0;
    ShellScreenId = 9;
    ShellFrame();
    EXPECT_EQ(CurrentMission, 6) << "nothing runs while the shell is not active";
}

// The movie after a won career mission: every condition must hold.
TEST_F(ShellFrameTest, TheCareerMovieCondition) {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    std::filesystem::create_directories("fmv");
    struct Case {
        const char* what;
        int32_t kind;
        int16_t mission;
        bool won, fullScreen, intro, file;
        const char* movie;
    } cases[] = {
        {"due", 1, 7, true, true, true, true, "promo1.fmv"},
        {"not a career", 2, 7, true, true, true, true, nullptr},
        {"lost", 1, 7, false, true, true, true, nullptr},
        {"windowed", 1, 7, true, false, true, true, nullptr},
        {"no intro videos", 1, 7, true, true, false, true, nullptr},
        {"no row", 1, 8, true, true, true, true, nullptr},
        {"no file", 1, 24, true, true, true, false, nullptr},
    };
    for (const Case& c : cases) {
        DeleteScoreScreen();
        Score = new ScoreScreen;
        ScoreScreen::StorePlayerStat(Score, Score->localPlayer, 16, c.won ? 1 : 0);
        GameKind = c.kind;
        CurrentMission = c.mission;
        App.fullScreen = c.fullScreen;
        App.introVideos = c.intro;
        const std::string file = MoviePath(c.mission == 24 ? "end.fmv" : "promo1.fmv");
        std::filesystem::remove(file);
        if (c.file) std::ofstream(file) << "movie";
        const char* due = CareerMovieDue();
        if (c.movie) {
            ASSERT_NE(due, nullptr) << c.what;
            EXPECT_STREQ(due, c.movie) << c.what;
        } else {
            EXPECT_EQ(due, nullptr) << c.what;
        }
    }
    GameKind = 0;
    CurrentMission = kNoMission;
    ASSERT_EQ(chdir(here), 0);
}

// Each start menu action: the hand-off fields and the next screen.
TEST_F(ShellFrameTest, StartMenuActionsSetTheFieldsAndTheScreen) {
    ASSERT_NO_FATAL_FAILURE(WriteCareerArt());
    struct Case {
        uint8_t action;
        int32_t screen, kind, setup, network, training, showStartMenu;
        int16_t mission;
    } cases[] = {
        {kStartMainMenu, kShellMainMenu, 9, 7, 7, 7, 1, 99},
        {kStartTraining, kShellLeave, 0, 0, 0, 1, 0, 1},
        {kStartMainMenuNoTutorial, kShellMainMenu, 9, 7, 7, 7, 0, 99},
        {kStartCareer, kShellChronicle, 1, 0, 0, 0, 1, 1},
        {kStartSetupGame, kShellSetup, 2, 1, 0, 0, 1, 99},
        {kStartNetworkGame, kShellConnection, 3, 0, 1, 0, 1, 99},
        {kStartLoadGame, kShellFileDialog, 9, 7, 7, 7, 1, 99},
    };
    for (const Case& c : cases) {
        ShellScreenId = 99;
        GameKind = 9;
        SetupGameFlag = NetworkGameFlag = TrainingGameFlag = LoadPendingFlag = 7;
        ShowStartMenu = 1;
        CurrentMission = 99;
        StartMenu menu(kStartMenuStartList);
        menu.action = c.action;
        menu.PerformAction();
        EXPECT_EQ(ShellScreenId, c.screen) << int(c.action);
        EXPECT_EQ(GameKind, c.kind) << int(c.action);
        EXPECT_EQ(SetupGameFlag, c.setup) << int(c.action);
        EXPECT_EQ(NetworkGameFlag, c.network) << int(c.action);
        EXPECT_EQ(TrainingGameFlag, c.training) << int(c.action);
        EXPECT_EQ(ShowStartMenu, c.showStartMenu) << int(c.action);
        EXPECT_EQ(CurrentMission, c.mission) << int(c.action);
    }
    ASSERT_NE(TheFileDialog, nullptr);
    EXPECT_EQ(TheFileDialog->extension, ".sav");
    EXPECT_EQ(TheFileDialog->owner, kFileDialogStartMenu);
    EXPECT_EQ(TheFileDialog->mode, 0) << "a load";
    ASSERT_NE(TheChronicleDevice, nullptr);
    EXPECT_EQ(TheChronicleDevice->startFlag, 1);
    ASSERT_NE(TheSetupScreen, nullptr);
    EXPECT_EQ(TheSetupScreen->LocalRow(), -1);
    DeleteSetupScreen();
    EXPECT_NE(Score, nullptr) << "a fresh line-up for the training game";
    CurrentMission = kNoMission;
}

// The rows of both variants: separators and their actions.
TEST_F(ShellFrameTest, StartMenuRows) {
    FreeScrubStringLists(ScrubStringLists[0]);
    ScrubStringLists[0] = nullptr;
    StartMenu start(kStartMenuStartList);
    const int startActions[] = {5, 4, 7, 6, 1, kStartMenuNoAction, 0, kStartMenuNoAction};
    for (int r = 0; r < 8; ++r) EXPECT_EQ(start.RowAction(r), startActions[r]) << r;
    EXPECT_EQ(start.CloseAction(), kStartMainMenu);
    StartMenu tutorial(kStartMenuTutorialList);
    const int tutorialActions[] = {1, 2, kStartMenuNoAction, 3, kStartMenuNoAction};
    for (int r = 0; r < 5; ++r) EXPECT_EQ(tutorial.RowAction(r), tutorialActions[r]) << r;
    EXPECT_EQ(tutorial.CloseAction(), kStartMainMenuNoTutorial);
    // No string lists loaded: the rows are empty, not missing.
    EXPECT_EQ(start.rows.size(), 7u);
    EXPECT_EQ(start.rows[0], "");
}

}  // namespace
}  // namespace velmora
