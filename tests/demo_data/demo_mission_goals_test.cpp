// The goals page of the set's career mission, end to end: the mission's own
// script, read by the script loader from the set's files, runs its start
// entry on the mission machine; the game's interface, on a headless
// 640 x 480 x 16 display, then shows the goals page, which lists the goals
// the script gave (their count on the player's team, their words).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "demo_career.h"
#include "demo_career_script.h"
#include "demo_career_table.h"
#include "demo_skirmish.h"
#include "demo_training.h"
#include "demo_mission_goals.h"
#include "demo_data_set.h"
#include "fort/fort.h"
#include "fort/fort_lists.h"
#include "frontend/front_end_state.h"
#include "frontend/score_screen.h"
#include "game/app_state.h"
#include "game/game_clock.h"
#include "frontend/score_sides.h"
#include "game/mission_table.h"
#include "gameui/art/gui_art.h"
#include "gameui/draw2d/draw_locks.h"
#include "gameui/gui_display.h"
#include "gameui/gui_layout.h"
#include "gameui/hud/hud_panel_kit.h"
#include "gameui/hud/hud_panels.h"
#include "gameui/hud/hud_state.h"
#include "gameui/text/bitmap_font.h"
#include "gameui/viewport/viewport_3d.h"
#include "host/display/surface.h"
#include "network/net_game.h"
#include "render/palette/world_table.h"
#include "script/script_image.h"
#include "script/script_vm.h"
#include "support/fort/fort_game_fixture.h"
#include "world/world_folders.h"

namespace velmora {
namespace {

// The set's file of a mission's script (the world's script folder as the
// set writes it, then "mission<script number>.bin").
std::vector<uint8_t> GoalsTestMissionScript(int mission) {
    const MissionTableRow& row = MissionTable[mission];
    std::string folder = WorldTable[row.world].aiScriptFolder;
    if (folder.rfind(".\\", 0) == 0) folder.erase(0, 2);
    for (char& c : folder)
        if (c == '\\') c = '/';
    const std::string path = folder + "/mission" + std::to_string(row.scriptNumber) + ".bin";
    for (const demo::DemoFile& f : demo::ComposeDemoFiles())
        if (f.path == path) return f.bytes;
    ADD_FAILURE() << "the set has no " << path;
    return {};
}

// The set's training script (its world's script folder, then
// "mission<training script>.bin").
std::vector<uint8_t> GoalsTestTrainingScript() {
    std::string folder = WorldTable[demo::kDemoTrainingWorld].aiScriptFolder;
    if (folder.rfind(".\\", 0) == 0) folder.erase(0, 2);
    for (char& c : folder)
        if (c == '\\') c = '/';
    const std::string path = folder + "/mission" + std::to_string(demo::kDemoTrainingScript) + ".bin";
    for (const demo::DemoFile& f : demo::ComposeDemoFiles())
        if (f.path == path) return f.bytes;
    ADD_FAILURE() << "the set has no " << path;
    return {};
}

// A file of the set's first valley: its skirmish scripts ("single0.bin"
// against the computer, "multi0.bin" for the network game) and designs.
std::vector<uint8_t> GoalsTestSkirmishScript(const std::string& file) {
    const std::string name = "/" + file;
    for (const demo::DemoFile& f : demo::ComposeDemoFiles())
        if (f.path.size() > name.size() && f.path.compare(f.path.size() - name.size(), name.size(), name) == 0)
            return f.bytes;
    ADD_FAILURE() << "the set has no skirmish script";
    return {};
}

class DemoMissionGoalsPage : public test::GuiDisplayTest {
protected:
    void SetUp() override {
        GuiDisplayTest::SetUp();
        test::ResetHudWorld();
        CurrentPlayerView = PlayerViews;
        SelectGuiLayout(640);
        ASSERT_TRUE(WriteSheets());
        ASSERT_TRUE(CreateDisplay(640, 480, 16));
        ASSERT_EQ(LoadGuiArt(), 1);
        InitGuiSprites();
        InitGuiFonts();
        fort_ = game_.BringIntoPlay({"o o o", " o o "}, 14, 14);
        ASSERT_NE(fort_, nullptr);
        CurrentPlayerView->followed = fort_;
        gui_ = std::make_unique<GameScreenGui>();
        TheGameScreenGui = gui_.get();
        ResizeViewport3D(0, 0);
    }
    void TearDown() override {
        GameOver = 0;
        MissionMachine = nullptr;
        vm_.reset();
        MissionScriptImage.reset();
        SetWorldScriptFolder("");
        CurrentPlayerView->followed = nullptr;
        gui_.reset();
        for (BitmapFont& font : GuiFonts) font = BitmapFont{};
        test::ResetHudWorld();
        GuiDisplayTest::TearDown();
    }

    // The mission's script loaded as the game loads it; the mission
    // machine made on it.
    void LoadMission(int mission) { LoadScript(GoalsTestMissionScript(mission)); }
    void LoadScript(const std::vector<uint8_t>& bytes) {
        ASSERT_FALSE(bytes.empty());
        data_.Write("mission.bin", std::string(bytes.begin(), bytes.end()));
        SetWorldScriptFolder(".");
        ASSERT_EQ(LoadMissionScript("mission"), 0);
        vm_ = std::make_unique<ScriptVM>();
        MissionMachine = vm_.get();
    }
    void Frame() {
        gui_->CheckViewSize();
        UpdateGameScreenGui();
        DrawGameScreenGuiLocked();
        gui_->FlushDirtyRects();
        DrawScreenTopLayer();
        gui_->EndFrame();
        D3DAppShowBackBuffer(0);
        ++TheGameClock.frameCount;
        clock_.Advance(16);  // a frame's time: a page asked for "now" shows on the next frame
    }
    // The goals panel as drawn now, page `page` shown.
    std::vector<uint16_t> PanelShowing(int32_t page) {
        gui_->RequestGoalsPage(page, TheGameClock.Now());
        for (int i = 0; i < 2; ++i) Frame();
        EXPECT_EQ(gui_->goalsPageShown, page);
        return PanelNow();
    }
    // The goals panel as it stands on the interface surface.
    std::vector<uint16_t> PanelNow() {
        const GuiSprite& s = CurrentGuiSprites.main[kSpriteGoals];
        std::vector<uint16_t> out;
        SurfaceView v;
        if (Failed(info_->guiSurface->LockView(&v))) return out;
        for (int32_t y = s.y - s.hotY; y < s.y - s.hotY + s.height; ++y)
            for (int32_t x = s.x - s.hotX; x < s.x - s.hotX + s.width; ++x) out.push_back(v.Row16(y)[x]);
        info_->guiSurface->Unlock();
        return out;
    }
    // The bands of rows in which two drawings of the panel differ: one per
    // line of text the second has over the first.
    static int DifferingBands(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
        const GuiSprite& s = CurrentGuiSprites.main[kSpriteGoals];
        if (a.size() != b.size() || a.size() != size_t(s.width) * size_t(s.height)) return -1;
        int bands = 0;
        bool inBand = false;
        for (int32_t y = 0; y < s.height; ++y) {
            bool differs = false;
            for (int32_t x = 0; x < s.width; ++x) differs |= a[size_t(y) * s.width + x] != b[size_t(y) * s.width + x];
            if (differs && !inBand) ++bands;
            inBand = differs;
        }
        return bands;
    }

    // The skirmish script `script` (a file of the first valley) from its
    // start until one of the `enemyCount` others' fortresses has gone down.
    void PlayUntilOneEnemyFalls(const std::string& script, int enemyCount);

    test::FortGameFixture game_;
    Fort* fort_ = nullptr;
    std::unique_ptr<ScriptVM> vm_;
    std::unique_ptr<GameScreenGui> gui_;
};

// The career mission's start gives the player's team its three goals, and
// the goals page shows them: "OBJECTIVES" and a line or more for each of
// the three, where before the script ran the page was bare.
TEST_F(DemoMissionGoalsPage, TheCareerMissionsStartFillsTheGoalsPage) {
    LoadMission(demo::kDemoCareerMission);
    ASSERT_NE(MissionMachine, nullptr);
    for (int i = 0; i < 3; ++i) Frame();
    const std::vector<uint16_t> bare = PanelShowing(kGoalsPageGoals);
    const int side = Score->PlayerTeam(Score->localPlayer);
    EXPECT_EQ(ScoreSideGoalsOf(Score, side).goalCount, 0);

    // The game's start: entry 1 of the mission's script.
    MissionMachine->Restart(1);
    RunScriptTick(MissionMachine);
    EXPECT_EQ(ScoreSideGoalsOf(Score, side).goalCount, 3);
    for (int g = 0; g < 3; ++g) {
        const std::string words = MissionMachine->objectiveTexts[g];
        EXPECT_NE(words, "Objective " + std::to_string(g + 1)) << "goal " << g << " has no words of its own";
        EXPECT_FALSE(words.empty()) << g;
    }

    PanelShowing(kGoalsPageNavigation);
    const std::vector<uint16_t> filled = PanelShowing(kGoalsPageGoals);
    EXPECT_GE(DifferingBands(bare, filled), 4) << "the heading and the three goals";
}

// The training's and the career mission's starts put their lessons and
// goals on the MESSAGE page, the page a game opens on: left open from
// before the script ran (bare then), it shows their lines by itself, and
// drawn anew while the mission waits on (its text cleared at the start of
// every run) it shows them still; the career's end puts its outcome there.
TEST_F(DemoMissionGoalsPage, TheMissionsLessonsAndGoalsAreOnTheMessagePage) {
    struct Case {
        const char* name;
        bool training;
        std::string text;
    } cases[] = {
        {"training", true, demo::TrainingLessonPage(0)},
        {"career", false, demo::CareerMessageWords(demo::CareerMissionOf(demo::kDemoCareerMission))},
    };
    auto runTicks = [](int ticks) {
        for (int t = 0; t < ticks && !GameOver; ++t) {
            ++TheGameClock.tickCounter;
            RunScriptTick(MissionMachine);
        }
    };
    auto textNow = [] { return std::string(MissionMachine->currentText ? MissionMachine->currentText : ""); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Fort* f = TheFortList.first; f;) f = f == fort_ ? f->next : f->ResetFort();
        if (c.training) LoadScript(GoalsTestTrainingScript());
        else LoadMission(demo::kDemoCareerMission);
        ASSERT_NE(MissionMachine, nullptr);
        const std::vector<uint16_t> bare = PanelShowing(kGoalsPageMessage);
        MissionMachine->Restart(1);
        RunScriptTick(MissionMachine);
        EXPECT_EQ(textNow(), c.text);
        for (int i = 0; i < 2; ++i) Frame();
        EXPECT_EQ(gui_->goalsPageShown, kGoalsPageMessage);
        const std::vector<uint16_t> shown = PanelNow();
        const HudPanelLayout& l = hud::Layout();
        const int lines = CountWrappedLines(l.goalsFont, l.goalsWidth, c.text.c_str());
        EXPECT_GE(lines, 2);
        EXPECT_LE(lines, l.goalsMaxLines) << "the whole text fits the page";
        EXPECT_EQ(DifferingBands(bare, shown), lines) << "a band of pixels for every line of the text";
        // The mission's ticks go on; the page, drawn anew, is the same.
        MissionMachine->Restart(2);
        GameOver = 0;
        runTicks(150);
        EXPECT_EQ(GameOver, 0);
        EXPECT_EQ(textNow(), c.text);
        PanelShowing(kGoalsPageNavigation);
        EXPECT_EQ(PanelShowing(kGoalsPageMessage), shown);
    }
    // The career's end: its outcome replaces the briefing on the page, and
    // stays there until the mission ends.
    const std::vector<uint16_t> briefing = PanelNow();
    fort_->team = 0;
    for (Fort* f = TheFortList.first; f;) {
        Fort* next = f->next;
        if (f->team != 0) UnlinkFort(f);  // the raider shot down
        f = next;
    }
    for (int t = 0; t < 400 && !GameOver && textNow() != demo::kCareerWonWords; ++t) runTicks(1);
    EXPECT_EQ(textNow(), demo::kCareerWonWords);
    for (int i = 0; i < 2; ++i) Frame();
    const std::vector<uint16_t> outcome = PanelNow();
    EXPECT_GE(DifferingBands(briefing, outcome), 1) << "the outcome drawn over the briefing";
    runTicks(20);
    EXPECT_EQ(GameOver, 0) << "the outcome is on screen a while before the mission ends";
    EXPECT_EQ(textNow(), demo::kCareerWonWords);
    runTicks(400);
    EXPECT_EQ(GameOver, 1);
}

// The career mission can be won: once the raider (every fortress of
// another team the script put in the valley) is out of the game while the
// player's flies, the mission's ticks end it, the three goals scored done
// and the mission won; until then it runs on.
TEST_F(DemoMissionGoalsPage, TheCareerMissionIsWonWhenTheRaiderIsDown) {
    LoadMission(demo::kDemoCareerMission);
    ASSERT_NE(MissionMachine, nullptr);
    fort_->team = 0;
    auto fortsOf = [](bool playersTeam) {
        std::vector<Fort*> out;
        for (Fort* f = TheFortList.first; f; f = f->next)
            if ((f->team == 0) == playersTeam) out.push_back(f);
        return out;
    };
    ASSERT_TRUE(fortsOf(false).empty());
    MissionMachine->Restart(1);
    RunScriptTick(MissionMachine);
    // The script's start put the player's fortress and the raider in play.
    EXPECT_EQ(fortsOf(true).size(), 2u) << "the test's own and the script's keeper";
    ASSERT_EQ(fortsOf(false).size(), 1u) << "the script's raider";
    MissionMachine->Restart(2);
    GameOver = 0;
    const int player = Score->localPlayer;
    auto runTicks = [&](int ticks) {
        for (int t = 0; t < ticks && !GameOver; ++t) {
            ++TheGameClock.tickCounter;
            RunScriptTick(MissionMachine);
        }
    };
    runTicks(400);
    EXPECT_EQ(GameOver, 0) << "both fortresses fly: the mission goes on";
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, player, 16), 0);

    for (Fort* raider : fortsOf(false)) UnlinkFort(raider);  // shot down: out of the game
    runTicks(400);
    EXPECT_EQ(GameOver, 1);
    for (int g = 0; g < 3; ++g) EXPECT_NE(ScoreScreen::PlayerStat(Score, player, 13 + g), 0) << "goal " << g;
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, player, 16), 1) << "the mission won";
    bool told = false;
    for (const auto& line : MissionMachine->messageLines) told |= std::string(line) == demo::kCareerWonWords;
    EXPECT_TRUE(told);
}

// The skirmish's first goal counts the enemy fortresses down as play goes,
// in its words ("... 1 OF 2 DOWN"), and the goals page, left open, shows
// the new count by itself once one of them is down. The team record stays
// the game's: the objective target the set-up gave and the team's unit
// kills as the game books them, which a network game's goals page shows
// as each side's "kills/target".
void DemoMissionGoalsPage::PlayUntilOneEnemyFalls(const std::string& script, int enemyCount) {
    LoadScript(GoalsTestSkirmishScript(script));
    ASSERT_NE(MissionMachine, nullptr);
    fort_->team = 0;
    const int side = Score->PlayerTeam(Score->localPlayer);
    ASSERT_GE(side, 0);
    // The set-up's line-up: each slot on its own team; and the objective
    // target of the player's team.
    for (int slot = 0; slot < kScorePlayerCount; ++slot) Score->records[slot][kScoreTeamOffset] = uint8_t(slot);
    ScoreScreen::StoreTeamStat(Score, side, kScoreSideTargetField, 5);
    MissionMachine->Restart(1);
    RunScriptTick(MissionMachine);
    // The others' fortresses (made here when the set-up's copies of their
    // designs are not at hand, or when their owners are other machines),
    // turned and away from the origin.
    auto enemies = [] {
        std::vector<Fort*> out;
        for (Fort* f = TheFortList.first; f; f = f->next)
            if (f->team != 0) out.push_back(f);
        return out;
    };
    for (int team = int(enemies().size()) + 1; team <= enemyCount; ++team) {
        Fort* f = game_.BringIntoPlay({"o o", " o "}, 3 + 6 * team, 20);
        ASSERT_NE(f, nullptr);
        f->team = uint32_t(team);
        f->heading = 0.7f * float(team);
    }
    ASSERT_EQ(int(enemies().size()), enemyCount);
    MissionMachine->Restart(2);
    GameOver = 0;
    auto runTicks = [&](int ticks) {
        for (int t = 0; t < ticks && !GameOver; ++t) {
            ++TheGameClock.tickCounter;
            RunScriptTick(MissionMachine);
        }
    };
    runTicks(200);
    ASSERT_EQ(GameOver, 0);
    const std::string goal = "DESTROY EVERY ENEMY FORTRESS: ";
    EXPECT_EQ(std::string(MissionMachine->objectiveTexts[0]), goal + "0 OF " + std::to_string(enemyCount) + " DOWN");
    EXPECT_EQ(ScoreSideGoalsOf(Score, side).target, 5) << "the set-up's objective target";
    EXPECT_EQ(ScoreSideGoalsOf(Score, side).progress, 0);
    const std::vector<uint16_t> before = PanelShowing(kGoalsPageGoals);

    UnlinkFort(enemies().front());  // shot down: out of the game
    runTicks(30);
    ASSERT_EQ(GameOver, 0) << "others still fly";
    EXPECT_EQ(std::string(MissionMachine->objectiveTexts[0]), goal + "1 OF " + std::to_string(enemyCount) + " DOWN");
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, Score->localPlayer, 13), 0) << "not done while others fly";
    // The game books a kill of the player's on the team's tally; the
    // script's next looks leave it, and the target, as they are.
    ScoreScreen::RecordUnitLoss(Score, kSideTeamBit + 2, Score->localPlayer, 25);
    runTicks(30);
    EXPECT_EQ(ScoreSideGoalsOf(Score, side).progress, 1) << "the kill counted by the game";
    EXPECT_EQ(ScoreSideGoalsOf(Score, side).target, 5);
    // The page stays open: its drawing follows what changed.
    for (int i = 0; i < 2; ++i) Frame();
    EXPECT_EQ(gui_->goalsPageShown, kGoalsPageGoals);
    const std::vector<uint16_t> after = PanelNow();
    EXPECT_GE(DifferingBands(before, after), 1) << "the goal's count on the page";
    // Drawn again from scratch, the page is the same: it showed the
    // progress as it stands.
    PanelShowing(kGoalsPageNavigation);
    EXPECT_EQ(PanelShowing(kGoalsPageGoals), after);
}

// Against the computer the skirmish's start makes a fortress for every slot
// the set-up filled (a person or a computer: a team in the slot's record),
// on that slot's team, and none for a closed slot: the game starts what
// the set-up showed.
TEST_F(DemoMissionGoalsPage, TheSkirmishStartsAFortressForEverySlotTheSetUpFilled) {
    struct LineUp {
        uint8_t teams[kScorePlayerCount];
        int fortresses, onThePlayersTeam;
    } lineUps[] = {
        {{0, 1, 2, 3}, 4, 1},
        {{0, 1, 2, 0xFF}, 3, 1},
        {{0, 0, 1, 0xFF}, 3, 2},
    };
    const std::vector<uint8_t> bytes = GoalsTestSkirmishScript(demo::kSkirmishForts[0]);
    const std::string design(bytes.begin(), bytes.end());
    for (const LineUp& l : lineUps) {
        SCOPED_TRACE(l.fortresses * 10 + l.onThePlayersTeam);
        for (Fort* f = TheFortList.first; f;) f = f == fort_ ? f->next : f->ResetFort();
        LoadScript(GoalsTestSkirmishScript("single0.bin"));
        // The set-up's copies of the slots' fortresses.
        for (int slot = 0; slot < kScorePlayerCount; ++slot) data_.Write("CFD/CFF" + std::to_string(slot), design);
        for (int slot = 0; slot < kScorePlayerCount; ++slot) Score->records[slot][kScoreTeamOffset] = l.teams[slot];
        MissionMachine->Restart(1);
        RunScriptTick(MissionMachine);
        int made = 0, players = 0;
        for (Fort* f = TheFortList.first; f; f = f->next) {
            if (f == fort_) continue;
            ++made;
            if (f->team == 0) ++players;
        }
        EXPECT_EQ(made, l.fortresses);
        EXPECT_EQ(players, l.onThePlayersTeam);
    }
}

TEST_F(DemoMissionGoalsPage, TheSkirmishsGoalsPageCountsTheComputersDown) {
    PlayUntilOneEnemyFalls("single0.bin", 3);
}

TEST_F(DemoMissionGoalsPage, TheNetworkGamesGoalsPageCountsTheOthersDown) {
    test::FortGameFixture::OpenNetworkGame();
    ASSERT_NE(TheNetGame, nullptr);
    PlayUntilOneEnemyFalls("multi0.bin", 3);
}

}  // namespace
}  // namespace velmora
