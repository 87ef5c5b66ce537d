// The score screen run frame by frame on a 640 x 480 16-bit display with
// the fixture fonts, the score art ("rdata\ScoreArt.blk", four background
// frames) and string list 1 read from a string-list file: the count-up with
// its sounds, the static parts drawn once per page, the ending by game kind
// (a new set-up screen, the next career mission, the main menu), a set-up
// screen that cannot be made, a training game, and a network game whose
// host has left. Two pictures are written: four columns with a cheater and
// goals, and one career column.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/front_end_state.h"
#include "frontend/score/score_display.h"
#include "frontend/score/score_rules.h"
#include "frontend/score/score_screen_services.h"
#include "frontend/setup/setup_screen.h"
#include "gui/menu/scrub_string_lists.h"
#include "network/net_game_test_support.h"
#include "network/stat_messages.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/surface_fill.h"
#include "platform/base/game_random.h"
#include "platform/base/run_log.h"
#include "platform/input/mouse.h"
#include "platform/input/text_line.h"
#include "platform/sound/game_sound.h"
#include "support/art_block_writer.h"
#include "support/font_test_blocks.h"
#include "support/gui_test_display.h"
#include "support/score_screen_fixture.h"
#include "support/scrub_writer.h"
#include "support/surface_picture.h"
#include "support/temp_dir.h"
#include "support/zpr_writer.h"

namespace velmora {
namespace {

using namespace test;

// The "score" lines of a run log.
std::vector<std::string> ScoreLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("score\t", 0) == 0) lines.push_back(line);
    return lines;
}

class RecordingSounds : public GameSoundSink {
public:
    void PlaySoundAt(int, float, float, float, int) override {}
    void PlaySoundClassDefault(int) override {}
    void PlaySoundKey(int key) override { keys.push_back(key); }
    std::vector<int> keys;
};

struct Calls {
    std::vector<int32_t> screens;
    int menuResets = 0;
    int networkCloses = 0;
    int setupScreens = 0;
    bool setupFails = false;
    bool click = false;
    bool hostGone = false;
    int goals = 2;
};
Calls g_calls;

void Name(uint8_t* record, const char* name) { std::strncpy(reinterpret_cast<char*>(record + kRecordName), name, 20); }

class ScoreScreenFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls = Calls{};
        display_ = std::make_unique<GuiTestDisplay>(640, 480, 16);
        ASSERT_TRUE(display_->Ok());
        dir_.Write("rdata/ScoreArt.blk", ScoreArtBlock());
        fonts_ = std::make_unique<FixtureFonts>(dir_);
        const std::vector<uint8_t> strings = ScoreStringsFile();
        ScrubStringLists[0] = ParseScrubStringPage(strings.data(), strings.size(), 0);
        ASSERT_NE(ScrubStringLists[0], nullptr);
        SetGameSoundSink(&sounds_);
        ScoreScreenServices& s = TheScoreScreenServices;
        s = DefaultScoreScreenServices();
        s.goalCount = [] { return g_calls.goals; };
        s.clicked = [] { return g_calls.click; };
        s.hostGone = [] { return g_calls.hostGone; };
        s.closeNetworkGame = [] { ++g_calls.networkCloses; };
        s.resetMainMenu = [] { ++g_calls.menuResets; };
        s.showScreen = [](int32_t id) { g_calls.screens.push_back(id); };
        s.selectCursor = [](int) {};
        s.createSetupScreen = [](bool network) {
            ++g_calls.setupScreens;
            if (g_calls.setupFails) return false;
            return CreateSetupScreen(network ? 0 : kSetupAgainstComputer);
        };
        GameSrand(5);
        GameKind = 2;
        CurrentMission = 3;
        NetworkGameFlag = SetupGameFlag = TrainingGameFlag = InGameMenuEndFlag = 0;
        SurfaceFill(GuiBackSurface, nullptr, 0);
        Score = new ScoreScreen;
    }
    void TearDown() override {
        DeleteScoreScreen();
        TheScoreDisplay.reset();
        DeleteSetupScreen();
        TheScoreScreenServices = DefaultScoreScreenServices();
        SetGameSoundSink(nullptr);
        FreeScrubStringLists(ScrubStringLists[0]);
        ScrubStringLists[0] = nullptr;
        fonts_.reset();
        display_.reset();
        NetworkGameFlag = SetupGameFlag = TrainingGameFlag = 0;
        GameKind = 0;
    }

    // Four players: the local one (0) won, player 2 cheated.
    void FourPlayers() {
        const char* names[4] = {"Aldric", "Brannoch", "Corvina", "Dagmar"};
        for (int p = 0; p < 4; ++p) {
            uint8_t* r = Score->records[p];
            r[kRecordInUse] = 1;
            Name(r, names[p]);
            r[kScoreTeamOffset] = uint8_t(p % 2);
            SetRecordField(r, kFieldRock, 1200 + 300 * p);
            SetRecordField(r, kFieldOre, 90 * p);
            SetRecordField(r, kFieldCrystal, 12 + p);
            SetRecordField(r, kFieldUnitsLost, 3 * p);
            SetRecordField(r, kFieldFortsLost, p / 2);
            SetRecordField(r, kFieldUnitsKilled, 40 - 7 * p);
            SetRecordField(r, kFieldFortsKilled, 3 - p / 2);
            SetRecordField(r, kFieldShots, 100);
            SetRecordField(r, kFieldHits, 60 - 10 * p);
            SetRecordField(r, kFieldWon, p % 2 == 0);
            SetRecordField(r, kFieldGoal1, p % 2 == 0);
            SetRecordField(r, kFieldGoal1 + 1, p == 0);
        }
        Score->records[2][kRecordCheated] = 1;
        std::strcpy(reinterpret_cast<char*>(Score->teamRecords[0] + kScoreTeamTextOffset), "Falcons");
        std::strcpy(reinterpret_cast<char*>(Score->teamRecords[1] + kScoreTeamTextOffset), "Wolves");
    }

    // A host and a client met on the in-process network, the client's game
    // the program's network game, which the screen reads and pumps as the
    // program's does; the four players of FourPlayers in a network game.
    // False when the two did not meet.
    bool MeetAsClient(velmora::testing::NetGames& net, NetGame** host, NetGame** client) {
        TheScoreScreenServices.hostGone = DefaultScoreScreenServices().hostGone;
        TheScoreScreenServices.pumpNetwork = DefaultScoreScreenServices().pumpNetwork;
        *host = net.Add(true, "Ann");
        *client = net.Add(false, "Bob");
        if (!*host || !*client) return false;
        PlayerTable& players = (*client)->session->Players();
        if (!net.PumpUntil([&] { return players.IdOfRow(0) != 0 && players.IdOfRow(1) != 0; })) return false;
        TheNetGame = *client;
        FourPlayers();
        GameKind = 3;
        NetworkGameFlag = 1;
        return true;
    }

    // Frames until the count-up ends (or a limit).
    int RunUntilCounted(int limit = 400) {
        int frames = 0;
        while (Score && TheScoreDisplay && TheScoreDisplay->countUp.counter < kCountUpSteps && frames < limit) {
            Score->Frame();
            ++frames;
        }
        return frames;
    }
    // A click, then the frames up to the end.
    void ClickAndEnd() {
        g_calls.click = true;
        for (int i = 0; i < 4 && Score; ++i) Score->Frame();
    }

    TempDir dir_;
    std::unique_ptr<GuiTestDisplay> display_;
    std::unique_ptr<FixtureFonts> fonts_;
    RecordingSounds sounds_;
};

TEST_F(ScoreScreenFrameTest, FourColumnsCountUpAndASetupGameGoesToANewSetupScreen) {
    FourPlayers();
    Score->Frame();  // opening
    ASSERT_NE(TheScoreDisplay, nullptr);
    EXPECT_EQ(TheScoreDisplay->columnCount, 4);
    EXPECT_LT(TheScoreDisplay->backgroundFrame, 2);  // the local player won
    EXPECT_EQ(RecordField(Score->records[0], kFieldAccuracy), 60);
    RunUntilCounted();
    ASSERT_NE(Score, nullptr);
    // One step sound per frame, the last frame's sound the final one.
    ASSERT_EQ(sounds_.keys.size(), size_t(kCountUpSteps));
    EXPECT_EQ(sounds_.keys.back(), kScoreSoundDone);
    for (size_t i = 0; i + 1 < sounds_.keys.size(); ++i) ASSERT_EQ(sounds_.keys[i], kScoreSoundStep);
    for (int p = 0; p < 4; ++p)
        for (int f : {int(kFieldRock), int(kFieldUnitsKilled), int(kFieldScore)})
            EXPECT_EQ(TheScoreDisplay->countUp.display[p][f], RecordField(Score->records[p], f)) << p << " " << f;
    // The numbers, then the goals and the outcome, are drawn after the count.
    Score->Frame();
    Score->Frame();
    const std::string picture = SaveSurfacePicture(GuiBackSurface, "score_four_columns");
    EXPECT_FALSE(picture.empty());
    EXPECT_TRUE(g_calls.screens.empty());

    ClickAndEnd();
    EXPECT_EQ(Score, nullptr);
    EXPECT_EQ(TheScoreDisplay, nullptr);
    EXPECT_EQ(g_calls.screens, std::vector<int32_t>{11});
    ASSERT_NE(TheSetupScreen, nullptr);
    EXPECT_EQ(TheSetupScreen->LocalRow(), kSetupAgainstComputer);
    EXPECT_EQ(SetupGameFlag, 1);
    EXPECT_EQ(NetworkGameFlag, 0);
}

// A data folder whose score art is a member of its archive, as every other
// art block: the background is made from it.
TEST_F(ScoreScreenFrameTest, TheBackgroundIsMadeFromTheArchivesMember) {
    fonts_.reset();
    ASSERT_EQ(std::remove((dir_.Path() + "/rdata/ScoreArt.blk").c_str()), 0);
    ZprWriter archive;
    archive.AddStored(".\\rdata\\ScoreArt.blk", ScoreArtBlock());
    dir_.Write("DATA/DATA0000.ZPR", archive.Build());
    fonts_ = std::make_unique<FixtureFonts>(dir_);
    FourPlayers();
    Score->Frame();  // opening
    ASSERT_NE(TheScoreDisplay, nullptr);
    EXPECT_TRUE(TheScoreDisplay->art.IsOpen());
    EXPECT_NE(TheScoreDisplay->background.surface, nullptr);
}

TEST_F(ScoreScreenFrameTest, OneCareerColumnAndAWonMissionGoesToTheNext) {
    FourPlayers();
    GameKind = 1;
    TrainingGameFlag = 1;
    g_calls.goals = 3;
    Score->Frame();
    ASSERT_NE(TheScoreDisplay, nullptr);
    EXPECT_EQ(TheScoreDisplay->columnCount, 1);
    for (int p = 1; p < 4; ++p) EXPECT_EQ(Score->records[p][kRecordInUse], 0);
    SetRecordField(Score->records[0], kFieldMissionTime, 754000);  // 12 : 34
    RunUntilCounted();
    Score->Frame();
    Score->Frame();
    EXPECT_FALSE(SaveSurfacePicture(GuiBackSurface, "score_career_column").empty());
    ClickAndEnd();
    EXPECT_EQ(g_calls.screens, std::vector<int32_t>{9});
    EXPECT_EQ(TrainingGameFlag, 0);
    EXPECT_EQ(g_calls.menuResets, 0);
}

TEST_F(ScoreScreenFrameTest, ALocalScoreOfZeroShowsTheFinalNumbersAtOnce) {
    FourPlayers();
    uint8_t* local = Score->records[0];
    for (int f = 0; f < kScoreFieldCount; ++f) SetRecordField(local, f, 0);
    local[kRecordInUse] = 1;
    Score->Frame();
    Score->Frame();  // state 1 -> 2
    Score->Frame();
    ASSERT_NE(TheScoreDisplay, nullptr);
    EXPECT_EQ(TheScoreDisplay->countUp.counter, kCountUpSteps);
    EXPECT_EQ(sounds_.keys, (std::vector<int>{kScoreSoundDone}));
    EXPECT_EQ(TheScoreDisplay->countUp.display[1][kFieldRock], RecordField(Score->records[1], kFieldRock));
}

// The background and labels go onto each flip page once; afterwards only
// the number cells change.
TEST_F(ScoreScreenFrameTest, TheStaticPartsAreDrawnOncePerPage) {
    FourPlayers();
    FlipPageCount = 2;
    Score->Frame();
    Score->Frame();
    Score->Frame();
    Score->Frame();  // two pages drawn
    // A mark in the corner, far from every number cell.
    SurfaceView v;
    ASSERT_FALSE(Failed(GuiBackSurface->LockView(&v)));
    v.Row16(0)[0] = 0xABCD;
    GuiBackSurface->Unlock();
    for (int i = 0; i < 10; ++i) Score->Frame();
    ASSERT_FALSE(Failed(GuiBackSurface->LockView(&v)));
    EXPECT_EQ(v.Row16(0)[0], 0xABCD);
    GuiBackSurface->Unlock();
}

TEST_F(ScoreScreenFrameTest, ASetupScreenThatCannotBeMadeLeavesForTheMainMenu) {
    struct Case {
        int kind;
        uint8_t network;
    };
    for (const Case c : {Case{2, 0}, Case{3, 1}}) {
        SCOPED_TRACE(c.kind);
        g_calls = Calls{};
        g_calls.setupFails = true;
        GameKind = c.kind;
        NetworkGameFlag = c.network;
        if (!Score) Score = new ScoreScreen;
        FourPlayers();
        Score->Frame();
        RunUntilCounted();
        ClickAndEnd();
        EXPECT_EQ(Score, nullptr);
        EXPECT_EQ(g_calls.setupScreens, 1);
        EXPECT_EQ(g_calls.screens, std::vector<int32_t>{0});
        EXPECT_EQ(g_calls.menuResets, 1);
        EXPECT_EQ(g_calls.networkCloses, c.network);
        EXPECT_EQ(NetworkGameFlag, 0);
        EXPECT_EQ(SetupGameFlag, 0);
        EXPECT_EQ(TheSetupScreen, nullptr);
    }
}

TEST_F(ScoreScreenFrameTest, TrainingAndTheEndCommandSkipTheDisplay) {
    struct Case {
        int kind;
        uint8_t ended;
        int32_t screen;
    };
    for (const Case c : {Case{0, 0, 0}, Case{2, 1, 11}}) {
        SCOPED_TRACE(c.kind);
        g_calls = Calls{};
        sounds_.keys.clear();
        GameKind = c.kind;
        InGameMenuEndFlag = c.ended;
        if (!Score) Score = new ScoreScreen;
        FourPlayers();
        Score->Frame();  // opening
        Score->Frame();  // the end
        EXPECT_EQ(Score, nullptr);
        EXPECT_TRUE(sounds_.keys.empty());
        EXPECT_EQ(g_calls.screens, std::vector<int32_t>{c.screen});
    }
    InGameMenuEndFlag = 0;
}

// A scripted run reads the figures each shown column opens with from the
// run log; a screen that passes at once (the end command) shows none.
TEST_F(ScoreScreenFrameTest, TheFiguresOfEachShownColumnGoToTheRunLog) {
    const std::string log = dir_.File("run.log");
    SetRunLogPath(log);
    // The end command: nothing shown, nothing logged.
    GameKind = 2;
    InGameMenuEndFlag = 1;
    FourPlayers();
    Score->Frame();  // opening
    Score->Frame();  // the end
    EXPECT_EQ(Score, nullptr);
    EXPECT_TRUE(ScoreLines(log).empty());
    InGameMenuEndFlag = 0;

    Score = new ScoreScreen;
    FourPlayers();
    Score->Frame();  // opening
    // The two goals of each column: 1 achieved.
    const char* const kMarks[4] = {"11", "00", "10", "00"};
    std::vector<std::string> expected;
    for (int p = 0; p < 4; ++p) {
        const uint8_t* r = Score->records[p];
        char line[256];
        std::snprintf(line, sizeof line,
                      "score\t%d\tunits_killed=%d\tforts_killed=%d\tunits_lost=%d\tforts_lost=%d\tshots=%d\thits=%d\t"
                      "rock=%d\tore=%d\tcrystal=%d\twon=%d\tmission_time=%d\tscore=%d\tgoals=2\tgoal_marks=%s",
                      p, RecordField(r, kFieldUnitsKilled), RecordField(r, kFieldFortsKilled),
                      RecordField(r, kFieldUnitsLost), RecordField(r, kFieldFortsLost), RecordField(r, kFieldShots),
                      RecordField(r, kFieldHits), 1200 + 300 * p, 90 * p, 12 + p, RecordField(r, kFieldWon),
                      RecordField(r, kFieldMissionTime), RecordField(r, kFieldScore), kMarks[p]);
        expected.push_back(line);
    }
    EXPECT_NE(RecordField(Score->records[0], kFieldUnitsKilled), 0);
    EXPECT_EQ(ScoreLines(log), expected);
    SetRunLogPath("");
}

// The program's own goal count: the goals of the mission being played,
// from its row of the mission table, shown with their marks and counted in
// the score; a mission outside the table has none.
TEST_F(ScoreScreenFrameTest, TheProgramCountsTheGoalsOfTheMissionBeingPlayed) {
    TheScoreScreenServices.goalCount = DefaultScoreScreenServices().goalCount;
    const std::string log = dir_.File("run.log");
    SetRunLogPath(log);
    struct Case {
        int16_t mission;
        const char* marks;
    } cases[] = {{1, "110"}, {9, "1"}, {2, "11"}, {kNoMission, ""}};
    for (const Case& c : cases) {
        if (!Score) Score = new ScoreScreen;
        FourPlayers();
        SetRecordField(Score->records[0], kFieldGoal1, 500);
        GameKind = 1;
        CurrentMission = c.mission;
        Score->Frame();  // opening
        ASSERT_NE(TheScoreDisplay, nullptr);
        EXPECT_EQ(Score->rowCount, 1) << "the team names read the one column";
        const std::vector<std::string> lines = ScoreLines(log);
        ASSERT_FALSE(lines.empty());
        const int goals = int(std::strlen(c.marks));
        const std::string tail = "\tgoals=" + std::to_string(goals) + "\tgoal_marks=" + c.marks;
        EXPECT_EQ(lines.back().substr(lines.back().size() - tail.size()), tail) << c.mission;
        // The first goal's 500 points count only when the mission has goals.
        uint8_t* r = Score->records[0];
        const int32_t score = RecordField(r, kFieldScore);
        SetRecordField(r, kFieldGoal1, 0);
        EXPECT_EQ(score - ScoreOf(r, goals), goals > 0 ? 500 : 0) << c.mission;
        TheScoreDisplay.reset();
        DeleteScoreScreen();
    }
    SetRunLogPath("");
}

// Every kind of game counts the goals of its mission's row: a game from
// the set-up screen and a network game as much as a career or training
// (the set-up's briefing and the mission map read the same count). The
// program's own count runs through the opening: the log names the goals
// and their marks.
TEST_F(ScoreScreenFrameTest, EveryKindOfGameCountsTheGoalsOfItsMission) {
    const ScoreScreenServices program = DefaultScoreScreenServices();
    CurrentMission = 0;  // the row the set-up's first skirmish plays: three goals
    for (int kind : {0, 1, 2, 3}) {
        GameKind = kind;
        EXPECT_EQ(program.goalCount(), 3) << kind;
    }
    TheScoreScreenServices.goalCount = program.goalCount;
    const std::string log = dir_.File("run.log");
    SetRunLogPath(log);
    for (int kind : {2, 3}) {
        if (!Score) Score = new ScoreScreen;
        FourPlayers();
        GameKind = kind;
        CurrentMission = 2;  // two goals
        Score->Frame();      // opening
        ASSERT_NE(TheScoreDisplay, nullptr);
        const std::vector<std::string> lines = ScoreLines(log);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find("\tgoals=2\tgoal_marks="), std::string::npos) << kind << ": " << lines.back();
        TheScoreDisplay.reset();
        DeleteScoreScreen();
    }
    SetRunLogPath("");
}

// The goals are labelled with string list 1's goal labels (entries 14, 15
// and 16, as many as the mission has goals), whatever the mission's own
// texts call them on its map.
std::vector<int> g_asked;
TEST_F(ScoreScreenFrameTest, TheGoalsAreLabelledFromTheScoreList) {
    // Mission 2 reads list 3 of the missions' texts, which words its goals.
    std::vector<std::vector<std::string>> missions(4, std::vector<std::string>{"-"});
    missions[3] = {"THE PASS", "BRIEFING", "-", "-", "TAKE THE PASS", "DESTROY THE DEPOT"};
    test::ScrubWriter w;
    w.AddPage(test::StringListPage(missions));
    const std::vector<uint8_t> file = w.Bytes();
    ScrubStringLists[2] = ParseScrubStringPage(file.data(), file.size(), 0);
    ASSERT_NE(ScrubStringLists[2], nullptr);
    g_asked.clear();
    TheScoreScreenServices.goalCount = DefaultScoreScreenServices().goalCount;
    TheScoreScreenServices.text = [](int entry) {
        g_asked.push_back(entry);
        return DefaultScoreScreenServices().text(entry);
    };
    FourPlayers();
    GameKind = 2;
    CurrentMission = 2;  // two goals
    Score->Frame();      // opening: the label column's width reads entries 2..15
    g_asked.clear();
    for (int f = 0; f < 3; ++f) Score->Frame();  // the table's labels, the goals' among them
    std::vector<int> goalEntries;
    for (int e : g_asked)
        if (e >= 14 && e <= 17 && std::find(goalEntries.begin(), goalEntries.end(), e) == goalEntries.end())
            goalEntries.push_back(e);
    EXPECT_EQ(goalEntries, (std::vector<int>{14, 15}));
    FreeScrubStringLists(ScrubStringLists[2]);
    ScrubStringLists[2] = nullptr;
}

TEST_F(ScoreScreenFrameTest, ANetworkGameWhoseHostLeftGoesToTheMainMenu) {
    FourPlayers();
    GameKind = 3;
    NetworkGameFlag = 1;
    g_calls.hostGone = true;
    Score->Frame();
    EXPECT_EQ(TheScoreDisplay, nullptr);
    EXPECT_NE(Score, nullptr);
    EXPECT_EQ(g_calls.screens, std::vector<int32_t>{0});
    EXPECT_EQ(g_calls.menuResets, 1);
}

// The program's own readings of a network game: the host is gone when row 0
// of the session's player table is free (not while the network game object
// merely exists), and the screen pumps the session while it shows, so the
// host's leaving reaches the table with nothing else pumping.
TEST_F(ScoreScreenFrameTest, TheProgramsNetworkReadingsGoByRowZeroOfTheSessionThatTheScreenPumps) {
    velmora::testing::NetGames net;
    NetGame* host = nullptr;
    NetGame* client = nullptr;
    ASSERT_TRUE(MeetAsClient(net, &host, &client));
    PlayerTable& players = client->session->Players();
    Score->Frame();
    ASSERT_NE(TheScoreDisplay, nullptr);  // the host is there: the scores show

    // The host's player goes. Both machines run their loops (the link's
    // loss shows after a second): the host's pumps its session, on this
    // machine only the score screen runs.
    host->session->Service()->DestroyPlayer(host->session->LocalId());
    for (int i = 0; i < 300 && players.IdOfRow(0) != 0; ++i) {
        NetPump(host->session);
        net.network->Settle();
        Score->Frame();
        net.network->Settle();
        net.clock.Advance(10);
    }
    EXPECT_EQ(players.IdOfRow(0), 0u);
    ASSERT_NE(TheNetGame, nullptr);
    EXPECT_TRUE(TheScoreScreenServices.hostGone());
    // The next score screen of this game has nothing to show.
    TheScoreDisplay.reset();
    DeleteScoreScreen();
    Score = new ScoreScreen;
    FourPlayers();
    Score->Frame();
    EXPECT_EQ(TheScoreDisplay, nullptr);
    EXPECT_EQ(g_calls.screens, std::vector<int32_t>{0});
    TheNetGame = nullptr;
}

// A network game goes on on the other machines while this one's page
// shows: a fortress that falls there is booked by its owner, whose
// statistics messages come through the pump the page runs. They reach the
// figures drawn, the score and the run log's lines: once they are in, the
// page is the one a page opened on the final figures shows, and its last
// lines are that page's.
TEST_F(ScoreScreenFrameTest, StatisticsArrivingWhileANetworkPageShowsReachItsFiguresAndItsLog) {
    velmora::testing::NetGames net;
    NetGame* host = nullptr;
    NetGame* client = nullptr;
    ASSERT_TRUE(MeetAsClient(net, &host, &client));
    const std::string log = dir_.File("run.log");
    SetRunLogPath(log);
    Score->localPlayer = 1;  // this machine's player lost
    GameSrand(5);
    Score->Frame();  // opening
    ASSERT_NE(TheScoreDisplay, nullptr);
    RunUntilCounted();
    for (int i = 0; i < 3; ++i) Score->Frame();
    const size_t openingLines = ScoreLines(log).size();
    ASSERT_EQ(openingLines, 4u);

    // On the host's machine player 3's fortress falls to player 0 with its
    // six units, and player 3's goal is lost with it.
    const int32_t unitsLost = RecordField(Score->records[3], kFieldUnitsLost) + 6;
    ASSERT_EQ(SendStatAdd(host, 3, kFieldUnitsLost, 6), 1);
    ASSERT_EQ(SendStatAdd(host, 3, kFieldFortsLost, 1), 1);
    ASSERT_EQ(SendStatAdd(host, 0, kFieldUnitsKilled, 6), 1);
    ASSERT_EQ(SendStatAdd(host, 0, kFieldFortsKilled, 1), 1);
    ASSERT_EQ(SendStatSet(host, 2, kFieldGoal1, 0), 1);
    for (int i = 0; i < 300 && RecordField(Score->records[2], kFieldGoal1) != 0; ++i) {
        NetPump(host->session);
        net.network->Settle();
        Score->Frame();
        net.network->Settle();
        net.clock.Advance(10);
    }
    ASSERT_EQ(RecordField(Score->records[3], kFieldUnitsLost), unitsLost);
    ASSERT_EQ(RecordField(Score->records[2], kFieldGoal1), 0);
    for (int i = 0; i < 3; ++i) Score->Frame();
    ASSERT_NE(TheScoreDisplay, nullptr);
    const ScoreDisplay& d = *TheScoreDisplay;
    for (int p = 0; p < 4; ++p) {
        const uint8_t* r = Score->records[p];
        EXPECT_EQ(RecordField(r, kFieldScore), ScoreOf(r, g_calls.goals)) << p;
        for (int f : {int(kFieldUnitsLost), int(kFieldFortsLost), int(kFieldUnitsKilled), int(kFieldFortsKilled),
                      int(kFieldScore)})
            EXPECT_EQ(d.countUp.display[p][f], RecordField(r, f)) << p << " " << f;
    }
    const std::vector<uint16_t> followed = SurfacePixels16(GuiBackSurface);
    SaveSurfacePicture(GuiBackSurface, "score_network_followed");
    const std::vector<std::string> lines = ScoreLines(log);
    ASSERT_GE(lines.size(), openingLines + 4);
    const std::vector<std::string> lastLines(lines.end() - 4, lines.end());

    // A page opened on the final figures.
    ScoreScreen final = *Score;
    TheScoreDisplay.reset();
    DeleteScoreScreen();
    TheNetGame = nullptr;
    NetworkGameFlag = 0;
    SurfaceFill(GuiBackSurface, nullptr, 0);
    Score = new ScoreScreen(final);
    GameSrand(5);
    Score->Frame();
    RunUntilCounted();
    for (int i = 0; i < 3; ++i) Score->Frame();
    const std::vector<std::string> fresh = ScoreLines(log);
    ASSERT_EQ(fresh.size(), lines.size() + 4);
    EXPECT_EQ(lastLines, std::vector<std::string>(fresh.end() - 4, fresh.end()));
    EXPECT_NE(lastLines[3], lines[3]) << "the fallen fortress's column changed";
    EXPECT_TRUE(SurfacePixels16(GuiBackSurface) == followed) << "the followed page differs from a fresh one";
    SetRunLogPath("");
}

// The program's own reader of the player's answer: a right click ends the
// screen as a left one does, and so does a key typed into the focus line,
// which the opening empties (a line left full by the game does not end
// the screen at once) and opens to typing.
TEST_F(ScoreScreenFrameTest, TheProgramsReaderEndsTheScreenOnARightClickOrATypedKey) {
    TheScoreScreenServices.clicked = DefaultScoreScreenServices().clicked;
    TextLine line(40, 32, 126);
    SetFocusTextLine(&line);
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "key" : "right click");
        g_calls = Calls{};
        if (!Score) Score = new ScoreScreen;
        FourPlayers();
        // No click left in the mouse's last snapshot by what ran before.
        FlushMouseInput();
        SnapshotMouse(MainLoopMouseReader());
        SnapshotMouse(MainLoopMouseReader());
        line.active = 0;
        line.SetText(0, "gg");
        Score->Frame();
        EXPECT_TRUE(line.Empty());
        EXPECT_EQ(line.active, 1);
        RunUntilCounted();
        for (int i = 0; i < 3 && Score; ++i) Score->Frame();
        ASSERT_NE(Score, nullptr);
        EXPECT_TRUE(g_calls.screens.empty());
        if (byKey) {
            line.OnChar('q');
        } else {
            SnapshotMouse(MainLoopMouseReader());  // in step with the snapshots
            ProcessMouseMessage(kWmRightButtonDown, 100, 100);
            ProcessMouseMessage(kWmRightButtonUp, 100, 100);
            SnapshotMouse(MainLoopMouseReader());
        }
        for (int i = 0; i < 4 && Score; ++i) Score->Frame();
        EXPECT_EQ(Score, nullptr);
        EXPECT_EQ(g_calls.screens, std::vector<int32_t>{11});
        DeleteSetupScreen();
    }
    SetFocusTextLine(nullptr);
}

}  // namespace
}  // namespace velmora
