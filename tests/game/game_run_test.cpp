// A whole game through the application frame, headless: a test-built
// gamedata file and a sound bank in a temporary data folder, a display
// that only answers what the frame asks, and a manual clock. The game is
// entered, runs its ticks, is left, and is started and left again.
#include <gtest/gtest.h>

#include <vector>

#include "app/app_ports.h"
#include "game/app_state.h"
#include "app/frame_functions.h"
#include "platform/sound/sound_globals.h"
#include "fort/fort.h"
#include "frontend/front_end_state.h"
#include "frontend/settings.h"
#include "app/shell.h"
#include "app/game_session.h"
#include "game/player_view.h"
#include "game/session_fixture.h"
#include "game/session_pools.h"
#include "platform/sound/sound_manager.h"
#include "script/script_vm.h"
#include "support/sound_bank_writer.h"
#include "support/wav_writer.h"

namespace velmora {
namespace {

DisplayFacts g_facts;

void InstallHeadlessDisplay() {
    g_facts = DisplayFacts{};
    g_facts.exists = true;
    g_facts.renderingPossible = true;
    g_facts.hasFrontSurface = true;
    g_facts.hasBackBuffer = true;
    g_facts.palettizedDisplay = true;
    g_facts.hasMode = true;
    g_facts.modeWidth = 640;
    g_facts.modeHeight = 480;
    g_facts.modeBitsPerPixel = 16;
    AppPorts& p = Ports();
    p.readDisplayFacts = [] { return g_facts; };
    p.displayModeMatches = [](const DisplayRequest&) { return true; };
    p.displayBackBufferBits = [](int* bits) {
        *bits = 16;
        return true;
    };
    p.setClearRect = [](const PresentRect&) { return 1; };
    p.showBackBuffer = [](int) { return 1; };
    p.displayClearBackBuffer = [] { return true; };
    p.displayPause = [](bool) {};
    p.displayMergedDirtyRects = [] { return std::vector<PresentRect>{}; };
    p.displayRollDirtyRects = [](bool) {};
    p.displayRenderDevice = []() -> void* { return nullptr; };
    p.displayRenderViewport = []() -> void* { return nullptr; };
    p.fastMouseExists = [] { return false; };
    p.createFastMouse = [](int, int, int) {};
    p.destroyFastMouse = [] {};
    p.flushMouseInput = [] {};
}

class GameRunTest : public test::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        test::BankSpec bank;
        bank.descriptors.push_back(test::MakeDescriptor(-1, 0, 0));
        dir_.Write("sound/game.bin", test::MakeSoundBank(bank));
        ResetAppState();
        ResetAppPorts();
        InstallHeadlessDisplay();
        CurrentSettings = DefaultSettings();
        FrontEndSettings = DefaultSettings();
        ASSERT_TRUE(CreateAppSoundManager(0));
        TheGameClock.Reset();
    }
    void TearDown() override {
        // The music streams read their files through the file layer: the
        // sound manager goes before it, as at the program's end.
        ShutdownGameSession();
        DeleteAppSoundManager();
        SessionTest::TearDown();
        ResetAppPorts();
    }
    // One pass of the main loop's frame function.
    void Frame() { App.frameFunction(); }
};

TEST_F(GameRunTest, AGameIsEnteredRunsItsTicksIsLeftAndStartsAgain) {
    for (int round = 0; round < 2; ++round) {
        App.frameFunction = EnterGame;
        Frame();
        ASSERT_EQ(App.frameFunction, &GameFrame) << round;
        ASSERT_TRUE(GameSessionRunning());
        EXPECT_EQ(TheSoundManager->DescriptorCount(), 1);
        ASSERT_NE(MissionMachine, nullptr);
        EXPECT_EQ(MissionMachine->startPending, 1u);
        EXPECT_EQ(MissionMachine->entryIndex, 2u);
        recorder_.Name(MissionMachine, "mission");
        Fort* fort = TakeFreeFort();
        ASSERT_NE(fort, nullptr);
        recorder_.Name(fort, "fort");
        CurrentPlayerView->Attach(fort, true);
        recorder_.Clear();

        // The first frame after the rebase owes 186 ms: 5 ticks.
        Frame();
        EXPECT_EQ(TheGameClock.ticks, 5u);
        EXPECT_EQ(TheGameClock.now, 1186u);
        EXPECT_EQ(recorder_.Count("RunScriptTick#mission"), 5);
        EXPECT_EQ(recorder_.Count("UpdateFort#fort"), 5);
        // Then one tick per 32 ms frame, in the tick's order.
        for (int i = 0; i < 4; ++i) {
            recorder_.Clear();
            clock_.Advance(32);
            Frame();
            EXPECT_EQ(TheGameClock.ticks, 1u);
            const std::vector<std::string> tick = {"HandleGameHotkeys", "RunScriptTick#mission", "UpdateFort#fort",
                                                   "PlayerView::Update",  "CheckFortressCollisions",
                                                   "CheckFortressWorldCollisions"};
            std::vector<std::string> seen;
            for (const auto& c : recorder_.calls)
                if (c.rfind("PlayerView::Update", 0) == 0) seen.push_back("PlayerView::Update");
                else seen.push_back(c);
            // The tick comes first; the interface's frame follows it.
            ASSERT_GE(seen.size(), tick.size());
            seen.resize(tick.size());
            EXPECT_EQ(seen, tick);
        }
        EXPECT_EQ(TheGameClock.now, 1186u + 4 * 32);

        GameOver = 1;
        Frame();
        ASSERT_EQ(App.frameFunction, &LeaveGame);
        Frame();
        EXPECT_EQ(App.frameFunction, &ShellInit);
        EXPECT_EQ(ShellScreenId, 7);
        EXPECT_FALSE(GameSessionRunning());
        EXPECT_EQ(FortRegistry, nullptr);
        EXPECT_EQ(MissionMachine, nullptr);
        EXPECT_EQ(TheFortList.first, nullptr);
    }
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

class GameMusicTest : public GameRunTest {
protected:
    void WriteMusic(const std::string& relative) {
        dir_.Write(relative, test::MakeWav(test::WavSpec{}, test::RampPcm16(4096)));
    }
};

TEST_F(GameMusicTest, WorldMusicStreamsWithTheFirstOneCurrent) {
    WriteMusic("music/greyvale/grey_ac.wav");
    WriteMusic("music/greyvale/grey_bt.wav");
    WriteMusic("music/lizardbu/lizz_bt.wav");
    WriteMusic("music/shell/muslp_l1.wav");
    struct Case {
        int world;
        int builder;
        bool a, b;
    };
    const Case cases[] = {
        {0, 0, true, true},    // both: the "ac" stream is current
        {3, 0, false, true},   // only "bt": it is current
        {12, 0, false, false}, // no game music
        {13, 0, false, false},
        {12, 1, true, false},  // the builder's shell loop
    };
    for (const Case& c : cases) {
        CurrentWorld = c.world;
        BuilderFlag = uint8_t(c.builder);
        ASSERT_EQ(StartGameSession(c.builder), 1);
        EXPECT_EQ(GameMusicA.node != nullptr, c.a) << c.world;
        EXPECT_EQ(GameMusicB.node != nullptr, c.b) << c.world;
        SoundHandle* current = c.a ? &GameMusicA : (c.b ? &GameMusicB : nullptr);
        EXPECT_EQ(CurrentGameMusic, current) << c.world;
        EXPECT_EQ(MusicMood, 1);
        ShutdownGameSession();
        DeleteFortBuilderObjects();
    }
    BuilderFlag = 0;
}

}  // namespace
}  // namespace velmora
