// The connection screen on the in-process network with one ManualClock:
// each outcome of meeting the others leads to its message and its next
// screen (the wizard cancelled: no box; a host that never answers: the
// time-out at 15 s; a cancelled or full game; a host passes at once into
// the set-up screen); and the program's own clear of the display's pages,
// which waits only when a fill fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/connection_screen.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/shell_state.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/surface_fill.h"
#include "host/net/direct_play_result.h"
#include "network/net_connection.h"
#include "network/net_game_test_support.h"
#include "platform/base/clock.h"
#include "support/gui_test_display.h"
#include "support/surface_picture.h"

namespace velmora {
namespace {

using velmora::testing::NetGames;
using velmora::testing::ScriptedConnection;

// The lambdas installed as services capture nothing, so what they count and what they are told to
// do passes through this one global record. The two pointers are borrowed from the running test.
struct Seen {
    std::vector<std::string> boxes;
    int mainMenus = 0;
    int prepared = 0;
    int restored = 0;
    int clears = 0;
    // How many of the next clears are to fail.
    int failingClears = 0;
    // A negative value lets the real poll answer stand; zero or more replaces it.
    int32_t forcedPoll = -1;
    ConnectionRunner* runner = nullptr;
    NetGames* games = nullptr;
};
Seen g_seen;

// The wizard cancelled: the service's user-cancel error, no session.
class CancelledWizard final : public ConnectionRunner {
public:
    NetSession* Run(NetConnection*, bool, char*, uint32_t) override {
        // The null session says only that there is none; the error code is what marks it as the
        // user's own cancel.
        NetLastError = DPERR_USERCANCEL;
        return nullptr;
    }
};

class ConnectionScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The record outlives each test, so it is emptied before anything is stored in it.
        g_seen = Seen{};
        g_seen.games = &games_;
        // Starting from the defaults keeps the program's own version of every service not replaced
        // below.
        ConnectionScreenServices s = DefaultConnectionScreenServices();
        s.clear = [](bool) {
            ++g_seen.clears;
            // Counts down while it answers: with 3 set, the calls see 3, 2 and 1 and fail, then 0
            // and below succeed.
            return g_seen.failingClears-- <= 0;
        };
        s.present = [] {};
        s.prepareDesktop = [] { ++g_seen.prepared; };
        s.restoreDisplay = [] { ++g_seen.restored; };
        s.makeGame = [] {
            auto* game = new NetGame;
            // Read when the game is made, not in SetUp, so a test can choose its connection at any
            // time before Run.
            game->runner = g_seen.runner;
            return game;
        };
        // The game counts time on the test network's manual clock, so a wait of seconds costs no
        // real time.
        s.startGame = [](NetGame* game) { return game->Start(0, nullptr, true, &g_seen.games->clock, 4, false, nullptr); };
        s.pollStart = [](NetGame* game) {
            // The real poll runs even when its answer is replaced, so the game still moves on.
            const int32_t real = game->PollStart();
            return g_seen.forcedPoll >= 0 ? g_seen.forcedPoll : real;
        };
        s.messageBox = [](const char* text, const char* caption) {
            g_seen.boxes.push_back(std::string(caption) + ": " + text);
        };
        s.showMainMenu = [] { ++g_seen.mainMenus; };
        // The services go in before the screen is made, so the new screen meets no default ones.
        TheConnectionScreenServices = s;
        ShellScreenId = kShellConnection;
        ReplaceConnectionScreen();
    }
    void TearDown() override {
        DeleteSetupScreen();
        DeleteConnectionScreen();
        // The game holds a pointer to the clock inside games_, which is destroyed after TearDown,
        // so it must be closed here.
        if (TheNetGame) CloseNetGame(&TheNetGame, 0);
        TheConnectionScreenServices = DefaultConnectionScreenServices();
        NetLastError = 0;
    }
    // Frames until the screen leaves (at most 8).
    void Run() {
        // A frame can contain an entire wait, so eight are enough even for the time-out; a screen
        // that never leaves fails the test's checks instead of hanging it.
        for (int i = 0; i < 8 && ShellScreenId == kShellConnection; ++i) ConnectionScreenFrame();
    }

    NetGames games_;
};

TEST_F(ConnectionScreenTest, ACancelledWizardGoesBackToTheMainMenuWithoutABox) {
    CancelledWizard wizard;
    g_seen.runner = &wizard;
    g_seen.failingClears = 3;  // the clears are tried again
    Run();
    EXPECT_EQ(ShellScreenId, kShellMainMenu);
    EXPECT_TRUE(g_seen.boxes.empty());
    EXPECT_EQ(g_seen.mainMenus, 1);
    EXPECT_EQ(g_seen.prepared, 1);
    EXPECT_EQ(g_seen.restored, 1);
    // The three refused clears and at least two that worked.
    EXPECT_GE(g_seen.clears, 5);
    EXPECT_EQ(TheNetGame, nullptr);
    // The wizard left its cancel code here; it has to be gone before another connection is tried.
    EXPECT_EQ(NetLastError, 0);
}

TEST_F(ConnectionScreenTest, AClientWhoseHostNeverAnswersTimesOutAfterFifteenSeconds) {
    // This host gives the client a game to join, but nothing in the test runs it, so no answer
    // comes.
    ASSERT_NE(games_.Add(true, "Host"), nullptr);
    ScriptedConnection client(false, "Client");
    g_seen.runner = &client;
    const uint32_t start = games_.clock.NowMs();
    Run();
    const uint32_t waited = games_.clock.NowMs() - start;
    EXPECT_GE(waited, kConnectionWaitMs);
    // The upper bound catches a wait that is run twice or started over.
    EXPECT_LT(waited, kConnectionWaitMs + 1000);
    EXPECT_EQ(g_seen.boxes, std::vector<std::string>{"Error: Timeout establishing connection."});
    EXPECT_EQ(ShellScreenId, kShellMainMenu);
    EXPECT_EQ(TheNetGame, nullptr);
}

TEST_F(ConnectionScreenTest, ACancelledOrFullGameIsReportedAndClosed) {
    // The answers are forced because this scripted host, left alone, starts without trouble, as
    // the next test shows.
    struct Case {
        int32_t poll;
        const char* box;
    } cases[] = {{2, "Error: Server canceled game."}, {3, "Error: Server is full."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        g_seen.boxes.clear();
        ScriptedConnection host(true, "Host");
        g_seen.runner = &host;
        g_seen.forcedPoll = c.poll;
        // The case before left for the main menu, so the shell and the screen object both have to
        // be set back to the start.
        ShellScreenId = kShellConnection;
        ReplaceConnectionScreen();
        Run();
        EXPECT_EQ(g_seen.boxes, std::vector<std::string>{c.box});
        EXPECT_EQ(ShellScreenId, kShellMainMenu);
        // Closed within the pass, while this pass's connection still exists; the next pass makes a
        // game of its own.
        EXPECT_EQ(TheNetGame, nullptr);
    }
}

TEST_F(ConnectionScreenTest, AHostPassesAtOnceIntoANewSetupScreenForItsRow) {
    ScriptedConnection host(true, "Host");
    g_seen.runner = &host;
    const uint32_t start = games_.clock.NowMs();
    Run();
    // Far below the 15 seconds a client may wait: a host has nobody to wait for.
    EXPECT_LT(games_.clock.NowMs() - start, 1000u);
    EXPECT_TRUE(g_seen.boxes.empty());
    ASSERT_EQ(ShellScreenId, kShellSetup);
    ASSERT_NE(TheNetGame, nullptr);
    ASSERT_NE(TheSetupScreen, nullptr);
    EXPECT_EQ(TheSetupScreen->LocalRow(), 0);
    EXPECT_EQ(TheSetupScreen->singlePlayer, 0);
    EXPECT_EQ(TheSetupScreen->skipRestore, 1);
    EXPECT_EQ(TheNetGame->GetSlotOfRow(0), 0);
}

// The program's own clear on a real display: each good fill counts as done,
// so the screen's first step waits for nothing and leaves both pages black.
TEST(ConnectionScreenClear, TheProgramsClearFillsBothPagesBlackWithoutWaiting) {
    test::GuiTestDisplay display(640, 480, 16);
    ASSERT_TRUE(display.Ok());
    for (Surface* page : {display.Front(), display.Back()}) {
        DisplayRect all{0, 0, 640, 480};
        // Both pages start white, so black found later is the clear's work and not what the
        // display began with.
        ASSERT_EQ(SurfaceFill(page, &all, 0xFFFF), 1);
    }
    ManualClock clock(5000);
    SetClock(&clock);
    TheConnectionScreenServices = DefaultConnectionScreenServices();
    EXPECT_TRUE(TheConnectionScreenServices.clear(false));
    EXPECT_TRUE(TheConnectionScreenServices.clear(true));
    ReplaceConnectionScreen();
    ShellScreenId = kShellConnection;
    ConnectionScreenFrame();
    // The wait and the state are copied out first, because the screen and the global clock are
    // both let go before the checks. No ASSERT stands between SetClock and its reset: an early
    // return there would leave the global pointing at a dead local.
    const uint32_t waited = clock.NowMs() - 5000;
    const uint8_t state = TheConnectionScreen->state;
    DeleteConnectionScreen();
    SetClock(nullptr);
    EXPECT_EQ(waited, 0u);
    EXPECT_EQ(state, kConnectionShowCleared);
    for (Surface* page : {display.Front(), display.Back()}) {
        SurfaceView v;
        ASSERT_FALSE(Failed(page->LockView(&v)));
        // The first, middle and last pixels together show a fill that stops short of any edge of
        // the page.
        const uint32_t corner = test::SurfacePixel(v, 0, 0), middle = test::SurfacePixel(v, 320, 240),
                       last = test::SurfacePixel(v, 639, 479);
        page->Unlock();
        EXPECT_EQ(corner, 0u);
        EXPECT_EQ(middle, 0u);
        EXPECT_EQ(last, 0u);
    }
}

// Without a display the clear fails and is tried again, 33 ms apart.
TEST(ConnectionScreenClear, WithoutAPageTheClearFailsAndIsRetried) {
    // Starting at 5000 rather than 0 makes the test measure a difference, not an absolute time.
    ManualClock clock(5000);
    SetClock(&clock);
    TheConnectionScreenServices = DefaultConnectionScreenServices();
    // No test display is made here, so there is no page to fill.
    EXPECT_FALSE(TheConnectionScreenServices.clear(false));
    ReplaceConnectionScreen();
    ShellScreenId = kShellConnection;
    ConnectionScreenFrame();
    const uint32_t waited = clock.NowMs() - 5000;
    DeleteConnectionScreen();
    SetClock(nullptr);
    // One frame makes two clears of kClearTries tries each, with a pause after every failed try,
    // the last included. The frame then returns, so a display that stays away delays the screen
    // but does not hold it for ever.
    EXPECT_EQ(waited, 2u * uint32_t(kClearTries) * kClearPauseMs);
}

}  // namespace
}  // namespace velmora
