#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_objects.h"
#include "app/app_ports.h"
#include "game/app_state.h"
#include "app/registry_key.h"
#include "app/report_error.h"
#include "app/shutdown.h"
#include "app/win_main.h"
#include "app_fixture.h"
#include "app/shell.h"
#include "menu/menu_file.h"
#include "menu/menu_screen.h"
#include "platform/file/file_system.h"
#include "host/system/message_box.h"
#include "host/system/single_instance_lock.h"
#include "host/system/terminate_signal.h"
#include "support/design_file_writer.h"
#include "support/save_file_writer.h"

namespace velmora {
namespace {

using StartUpTest = AppTest;

TEST_F(StartUpTest, RefusalsComeInOrderEachWithItsMessageAndNoWindow) {
    struct Case {
        bool cdRom;
        bool windowsDirectory;
        int colourBits;
        const char* expectedText;
    };
    const Case cases[] = {
        {true, true, 4, "Velmora may not run Directly from a CD."},
        {false, true, 4, "Velmora will not run from the Windows Directory."},
        {false, false, 4,
         "Direct Draw requires a 256-color or greater desktop.  Please change your desktop colors."},
    };
    for (const Case& c : cases) {
        boxes_.clear();
        system_.cdRom = c.cdRom;
        system_.currentDirectory = c.windowsDirectory ? system_.windowsDirectory : "/games/velmora";
        system_.colourBits = c.colourBits;
        EXPECT_EQ(WinMain(0, ""), 0);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, c.expectedText);
        EXPECT_EQ(boxes_[0].caption, "Error");
        EXPECT_EQ(boxes_[0].flags, 0x10u);  // stop sign, OK button
        EXPECT_EQ(windows_.windowsCreated(), 0);
        system_.lock.Release();
    }
}

TEST_F(StartUpTest, WindowsDirectoryInAnotherLetterCaseIsNotRefused) {
    system_.windowsDirectory = "/games/Velmora";
    system_.currentDirectory = "/games/velmora";
    system_.pageFile = 1000;
    ScriptAnswers({kIdNo});
    EXPECT_EQ(WinMain(0, ""), 0);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, "Warning");  // got past the directory check
}

TEST_F(StartUpTest, PageFileOfExactlyTheLimitStillAsksAndNoEnds) {
    system_.pageFile = 81920000;
    ScriptAnswers({kIdNo});
    EXPECT_EQ(WinMain(0, ""), 0);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text,
              "There may be insufficient free space on your Windows hard disk to properly run Velmora.\r\n"
              "Please ensure you have at least 80MB free.\r\n\r\n\t\t\tWould you like to continue?");
    EXPECT_EQ(boxes_[0].caption, "Warning");
    EXPECT_EQ(boxes_[0].flags, 0x14u);  // Yes/No buttons, stop sign
    EXPECT_EQ(windows_.windowsCreated(), 0);
}

// A display that cannot be set up ends start-up with "D3D Init failed.": the
// program shuts down in order, the main loop never runs a frame, exit code 0.
TEST_F(StartUpTest, FailedRendererEndsStartUpThroughTheOrderlyShutdown) {
    ASSERT_TRUE(system_.AcquireInstanceGuard("VelmoraRunning"));
    App = AppState{};
    App.fullScreen = 0;
    FakeDisplay.failCreate = true;
    FreeMenuScreens();
    static int frames = 0;
    frames = 0;
    EXPECT_EQ(AppInit(0), 1);
    EXPECT_EQ(App.quit, 1);
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0].text, "The display failed.\n\r\n");
    EXPECT_EQ(boxes_[1].text, "D3D Init failed.\n\r\n");
    EXPECT_EQ(boxes_[1].caption, boxes_[1].text);
    EXPECT_FALSE(MenuScreensLoaded());  // start-up went no further
    App.frameFunction = [] { ++frames; };
    EXPECT_EQ(RunMainLoop(), 0);
    EXPECT_EQ(frames, 0);
}

TEST_F(StartUpTest, SecondCopyEndsSilentlyWithZeroAndNoWindow) {
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The first copy, holding the guard.
        SingleInstanceLock first;
        char ok = first.Acquire("VelmoraRunning") ? 'y' : 'n';
        if (write(ready[1], &ok, 1) != 1) _exit(2);
        char go;
        if (read(release[0], &go, 1) != 1) _exit(3);
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');

    system_.cdRom = true;  // would be refused with a box if the guard let it on
    EXPECT_EQ(WinMain(0, "window"), 0);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(windows_.windowsCreated(), 0);
    EXPECT_EQ(system_.guardRequests, 1);

    char go = 'g';
    ASSERT_EQ(write(release[1], &go, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

// Ctrl+C while the player reads the low-disk question: the box closes as if
// cancelled (No) whatever the player was about to press, and the program
// ends before any window, as No ends it.
TEST_F(StartUpTest, InterruptWhileTheLowDiskQuestionIsUpEndsTheProgramBeforeAnyWindow) {
    TerminateSignalCatcher signals;
    system_.pageFile = 1000;
    SetHeadlessMessageBoxAnswerer([this](const char* text, const char* caption, uint32_t flags) {
        boxes_.push_back(BoxSeen{text, caption, flags});
        raise(SIGINT);
        return kIdYes;
    });
    EXPECT_EQ(WinMain(0, "window nointro"), 0);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, "Warning");
    EXPECT_EQ(windows_.windowsCreated(), 0);
    EXPECT_TRUE(TakeHostTerminateRequest()) << "the request was left pending";
}

// Without data files the program says on standard error which folder it
// searched, reports the missing menu file in its box and ends as a failure
// after an orderly shutdown, which releases the session.
void RunWithoutData() {
    Ports().shutdownGameSession = [] { fprintf(stderr, "[session shut down]\n"); };
    int code = WinMain(0, "window nointro");
    fprintf(stderr, "[WinMain returned %d]\n", code);
    std::exit(99);
}

TEST_F(StartUpTest, WithoutMenuFileTheProgramNamesTheFolderSearchedAndEndsAsAFailure) {
    StopCapturingStderr();
    system_.currentDirectory = "/home/player/velmora";
    // One line naming the folder, then the box (its text on standard error
    // without a display), then the shutdown.
    EXPECT_EXIT(RunWithoutData(), ::testing::ExitedWithCode(kFatalErrorExitCode),
                "(^|\n)Velmora: no game data in /home/player/velmora \\(looked for rdata/menu\\.bin[^\n]*docs/RUNNING\\.md\n"
                "Cannot find \\.\\.\\\\rdata\\\\menu\\.bin\n.*\\[session shut down\\]");
}

// Runs AppInit in the test folder with a menu file present; the registry
// value "Show Tutorial Menu" is written first by the given routine.
int StartWithRegistry(const std::string& dir, FakeSystem& system, void (*prepare)(RegistryKey&)) {
    std::string rdata = dir + "/rdata";
    mkdir(rdata.c_str(), 0755);
    if (!WriteStartUpData(rdata)) return -1;
    {
        RegistryKey key;
        if (!key.Open(kGameRegistryKey)) return -1;
        prepare(key);
        key.Close();
    }
    char here[4096];
    if (!getcwd(here, sizeof here) || chdir(dir.c_str()) != 0) return -1;
    FileSystem::Create(".");
    system.currentDirectory = dir;
    if (!system.AcquireInstanceGuard("VelmoraRunning")) return -1;
    App = AppState{};
    App.fullScreen = 0;
    App.appMode = kAppModeFrontEnd;
    ShellScreenId = 9;
    int init = AppInit(0);
    if (chdir(here) != 0) return -1;
    return init;
}

struct TutorialCase {
    const char* what;
    void (*prepare)(RegistryKey&);
    uint8_t flag;
};

class TutorialFlagTest : public AppTest, public ::testing::WithParamInterface<TutorialCase> {};

TEST_P(TutorialFlagTest, StartUpReadsShowTutorialMenu) {
    ShowStartMenu = 7;
    ASSERT_EQ(StartWithRegistry(dir_, system_, GetParam().prepare), 1);
    EXPECT_EQ(ShowStartMenu, GetParam().flag) << GetParam().what;
    EXPECT_EQ(App.frameFunction, &ShellInit);
    EXPECT_EQ(ShellScreenId, 0);
    EXPECT_EQ(App.quit, 0);
    ShutdownApp();
    ReleaseAppObjects();
}

INSTANTIATE_TEST_SUITE_P(
    Values, TutorialFlagTest,
    ::testing::Values(
        TutorialCase{"zero", [](RegistryKey& k) { uint32_t v = 0; k.SetValue("Show Tutorial Menu", kRegDword, &v, 4); }, 0},
        TutorialCase{"two", [](RegistryKey& k) { uint32_t v = 2; k.SetValue("Show Tutorial Menu", kRegDword, &v, 4); }, 1},
        TutorialCase{"missing", [](RegistryKey&) {}, 1},
        // A value of another type is read as its bytes: the character '0' is not zero.
        TutorialCase{"a string", [](RegistryKey& k) { k.SetValue("Show Tutorial Menu", kRegString, "0", 2); }, 1},
        TutorialCase{"an empty string", [](RegistryKey& k) { k.SetValue("Show Tutorial Menu", kRegString, "", 1); }, 0},
        TutorialCase{"two bytes",
                     [](RegistryKey& k) {
                         uint8_t v[2] = {0, 0};
                         k.SetValue("Show Tutorial Menu", kRegBinary, v, 2);
                     },
                     0},
        TutorialCase{"four zero bytes",
                     [](RegistryKey& k) {
                         uint8_t v[4] = {0, 0, 0, 0};
                         k.SetValue("Show Tutorial Menu", kRegBinary, v, 4);
                     },
                     0},
        // Too long to read: unreadable, so it counts as 1.
        TutorialCase{"eight zero bytes",
                     [](RegistryKey& k) {
                         uint8_t v[8] = {};
                         k.SetValue("Show Tutorial Menu", kRegBinary, v, 8);
                     },
                     1}));

// A career game's save a kill interrupted after it was written whole, left
// under its temporary name with the career fortress it carries: start-up
// puts it in place before the game tables (by which a carried design is
// judged) are loaded. Its carried file was judged when the save was built.
TEST_F(StartUpTest, AWholeCareerSaveAKillInterruptedIsPutInPlace) {
    ASSERT_EQ(mkdir((dir_ + "/SaveGame").c_str(), 0755), 0);
    test::SaveHeaderFields header;
    header.identity[2] = 9;  // mission 9
    header.identity[4] = 1;  // a career game
    header.identity[6] = 0;
    std::vector<uint8_t> statistics(test::SaveRecordSizes::kStatistics);
    const std::string carried = "savegame\\crv0002.a";
    std::copy(carried.begin(), carried.end(), statistics.begin() + 1 + 113);  // the local player's fortress file
    test::DesignFileDesc design;
    design.cells = {{16, 16, false, false}, {17, 16, false, false}};
    design.units = {{0, 16, 16, 8, "UNIT8"}};
    test::SaveFileWriter w;
    w.Header(header)
        .Script()
        .Chunk(10, 4, test::SaveRecordSizes::kView, std::vector<uint8_t>(4 * test::SaveRecordSizes::kView))
        .Chunk(14, 1, test::SaveRecordSizes::kStatistics, statistics)
        .Chunk(15, 1, test::SaveRecordSizes::kInterface, std::vector<uint8_t>(test::SaveRecordSizes::kInterface))
        .Chunk(16, 1, test::SaveRecordSizes::kStartBlock, std::vector<uint8_t>(test::SaveRecordSizes::kStartBlock))
        .Embedded(carried, test::WriteDesignFile(design))
        .Route(0, 0, {})
        .End();
    {
        FILE* f = std::fopen((dir_ + "/SaveGame/career.sav.tmp").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(w.Bytes().data(), 1, w.Bytes().size(), f), w.Bytes().size());
        std::fclose(f);
    }
    ASSERT_EQ(StartWithRegistry(dir_, system_, [](RegistryKey&) {}), 1);
    struct stat st;
    EXPECT_EQ(stat((dir_ + "/SaveGame/career.sav").c_str(), &st), 0) << "put in place";
    EXPECT_NE(stat((dir_ + "/SaveGame/career.sav.tmp").c_str(), &st), 0);
    ShutdownApp();
    ReleaseAppObjects();
}

TEST_F(StartUpTest, WindowSwitchOpensThe640x480WindowTitledVelmora) {
    // A menu file lets start-up get through to the front end.
    std::string rdata = dir_ + "/rdata";
    ASSERT_EQ(mkdir(rdata.c_str(), 0755), 0);
    ASSERT_TRUE(WriteStartUpData(rdata));
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    FileSystem::Create(".");
    int init = 0;
    {
        system_.currentDirectory = dir_;
        ASSERT_TRUE(system_.AcquireInstanceGuard("VelmoraRunning"));
        App = AppState{};
        App.fullScreen = 0;
        App.systemKeyBlock = 1;
        init = AppInit(0);
    }
    ASSERT_EQ(chdir(here), 0);
    EXPECT_EQ(init, 1);
    EXPECT_EQ(App.frameFunction, &ShellInit);
    EXPECT_TRUE(MenuScreensLoaded());
    struct stat st;
    EXPECT_EQ(stat((dir_ + "/forts/Random").c_str(), &st), 0);
    EXPECT_EQ(stat((dir_ + "/SaveGame").c_str(), &st), 0);
    EXPECT_EQ(SaveGameDir, dir_ + "\\SaveGame\\");
    EXPECT_EQ(windows_.windowsCreated(), 1);
    EXPECT_EQ(windows_.title(), "Velmora");
    EXPECT_TRUE(windows_.shown());
    EXPECT_EQ(windows_.clientWidth(), 640);
    EXPECT_EQ(windows_.clientHeight(), 480);
    EXPECT_FALSE(windows_.cursorVisible());
    EXPECT_TRUE(windows_.screenSaverBlocked());
    EXPECT_FALSE(windows_.keyboardGrab());  // grabbed only in full screen
    EXPECT_EQ(App.quit, 0);
    EXPECT_NE(App.frameFunction, nullptr);
    EXPECT_EQ(ShowStartMenu, 1);  // no registry value: 1
    EXPECT_TRUE(boxes_.empty());
    ShutdownApp();
    EXPECT_EQ(GameFileSystem(), nullptr);
    ReleaseAppObjects();
}

}  // namespace
}  // namespace velmora
