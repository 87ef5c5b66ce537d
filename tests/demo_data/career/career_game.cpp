#include "career/career_game.h"

#include <cmath>

#include "app/game_session.h"
#include "demo_arms.h"
#include "demo_career_script.h"
#include "demo_career_table.h"
#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "fort/fort_lists.h"
#include "frontend/front_end_state.h"
#include "frontend/score_screen.h"
#include "game/app_state.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "game/session_display.h"
#include "gameui/art/gui_art.h"
#include "gameui/gui_layout.h"
#include "game/simulation_frame.h"
#include "game/unit_type.h"
#include "render/model/model_records.h"
#include "render/model/model_slots.h"
#include "platform/base/game_random.h"
#include "platform/file/file_system.h"
#include "platform/input/mouse.h"
#include "script/script_vm.h"
#include "unit/fort_unit.h"

namespace velmora::test {

namespace {

// The player's record: shots, hits, goals 1..3, mission won, mission time.
constexpr int kFieldShots = 8, kFieldHits = 9, kFieldGoal = 13, kFieldWon = 16, kFieldTime = 17;
// How often the player looks over the cannons for one without a jewel,
// and starts building, in frames.
constexpr int kJewelFrames = 30, kBuildFrames = 45;
// How near the player keeps to an enemy: inside the cannons' reach.
constexpr float kEnemyStandoff = 130.0f;
// How often the player looks whether the missile battery is charged and an
// enemy within its reach, in frames, and how far inside that reach the
// enemy must be (the missiles look for a target from where they turn).
constexpr int kBatteryFrames = 20;
constexpr float kMissileMargin = 60.0f;

int UnitsOfClass(const Fort& fort, int buildClass) {
    int n = 0;
    for (int i = 0; i < FortUnitCount(&fort); ++i)
        if (const FortUnit* u = FortUnitAt(&fort, i); u && u->type && (u->type->category & 7) == buildClass) ++n;
    return n;
}


// The fortress of the player's side that is not the player's (the depot).
Fort* Depot(const Fort& me) {
    for (Fort* f = TheFortList.first; f; f = f->next)
        if (f != &me && f->team == me.team) return f;
    return nullptr;
}

// The player's missile battery, when it is charged for a volley.
FortUnit* ChargedBattery(const Fort& fort) {
    FortUnit* u = MissileBatteryOf(fort);
    return u && u->energyCapacity > 0.0f && u->energyLevel >= u->energyCapacity ? u : nullptr;
}

bool GoalOpen(int goal) {
    return MissionMachine && size_t(demo::kCareerGoalDone + goal) < MissionMachine->variables.size() &&
           MissionMachine->variables[size_t(demo::kCareerGoalDone + goal)] == 0.0f;
}

}  // namespace

Fort* NearestEnemy(const Fort& to, uint32_t team) {
    Fort* nearest = nullptr;
    float best = 1e9f;
    for (Fort* f = TheFortList.first; f; f = f->next) {
        if (f->team == team) continue;
        const float d = std::hypot(f->x - to.x, f->z - to.z);
        if (d < best) best = d, nearest = f;
    }
    return nearest;
}

int MissileBatteriesOf(const Fort& fort) {
    int n = 0;
    for (int i = 0; i < FortUnitCount(&fort); ++i)
        if (const FortUnit* u = FortUnitAt(&fort, i); u && u->typeIndex == demo::kDemoMissileRow) ++n;
    return n;
}

FortUnit* MissileBatteryOf(const Fort& fort) {
    for (int i = 0; i < FortUnitCount(&fort); ++i)
        if (FortUnit* u = FortUnitAt(&fort, i); u && u->typeIndex == demo::kDemoMissileRow) return u;
    return nullptr;
}

void GiveUnitsEmptyModels() {
    for (int slot = 0; slot < kUnitModelCount; ++slot)
        if (!UnitModelTable[slot]) UnitModelTable[slot] = new Model;
}

std::vector<demo::DemoFile>* CareerGameTest::files_ = nullptr;

std::string PlayedMission::Describe() const {
    std::string s = "mission " + std::to_string(mission) + (won ? " won" : " not won") + " in " +
                    std::to_string(missionMs / 1000) + " s (" + std::to_string(frames) + " frames), goals " +
                    std::to_string(goalsDone) + "/" + std::to_string(goals) + (carriedIn ? ", carried in" : carried ? ", file but issued" : ", issued") +
                    ", " + std::to_string(unitsAtStart) + " units (" + std::to_string(batteriesAtStart) +
                    " missile batteries), " + std::to_string(volleys) + " volleys, " + std::to_string(shots) +
                    " shots, " + std::to_string(hits) + " hits; said:";
    for (const std::string& l : lines) s += " [" + l + "]";
    return s;
}

void CareerGameTest::SetUpTestSuite() { files_ = new std::vector<demo::DemoFile>(demo::ComposeDemoFiles()); }

void CareerGameTest::TearDownTestSuite() {
    delete files_;
    files_ = nullptr;
}

void CareerGameTest::SetUp() {
    SessionTest::SetUp();
    if (HasFatalFailure()) return;
    // The set's files, but the art of the menu pages a game opens (the
    // grid device's): without a display its surfaces cannot be made, and
    // no page is opened here.
    for (const demo::DemoFile& f : *files_)
        if (f.path != "rdata/GridHi16.blk") dir_.Write(f.path, f.bytes);
    // The folder start-up makes for the saved games and the career's files.
    ASSERT_TRUE(GameFileSystem()->MakeDirectory("SaveGame"));
    display_ = std::make_unique<TestTextureDisplay>(dir_.Path());
    ASSERT_TRUE(display_->Ready());
    // The session and the interface read the framework's display itself.
    SetSessionDisplayReader(nullptr);
    SetGuiScreenReader(nullptr);
    // The interface's layout of the screen, as the front end leaves it.
    SelectGuiLayout(640);
    // The program runs with its front end; the shell's teardown before
    // every game has cleared this visit's flag, as it has when the map
    // starts a career mission after the first.
    ProgramFrontEnd = 1;
    FrontEndEnabled = 0;
}

void CareerGameTest::TearDown() {
    pilot_.LetGo();
    pilot_.ReleaseFire();
    ShutdownGameSession();
    DeleteScoreScreen();
    display_.reset();
    GameOver = 0;
    GameKind = 0;
    FrontEndEnabled = 1;
    CurrentMission = kNoMission;
    SessionTest::TearDown();
}

void CareerGameTest::Frame() {
    CareerPilot::SnapshotKeys();
    pilot_.SendQueuedKeys();
    clock_.Advance(32);
    SimulationFrame(0);
}

bool CareerGameTest::StartMission(int mission, PlayedMission* out) {
    out->mission = mission;
    out->goals = int(demo::CareerMissionOf(mission).goals.size());
    // What the career pages' PLAY GAME and the map's button do: a career
    // mission, a fresh score whose first record alone is a player.
    GameKind = 1;
    CurrentMission = int16_t(mission);
    TrainingGameFlag = SetupGameFlag = NetworkGameFlag = 0;
    DeleteScoreScreen();
    Score = new ScoreScreen;
    for (int p = 0; p < kScorePlayerCount; ++p) {
        Score->records[p][kScoreTeamOffset] = p == 0 ? 0 : 0xFF;
        Score->records[p][kScoreInUseFlagOffset] = p == 0 ? 1 : 0;
    }
    const std::string carriedFile =
        reinterpret_cast<const char*>(Score->records[0] + kScorePlayerTextOffset[1]);
    if (!carriedFile.empty()) {
        GameFile* file = GameFileSystem()->OpenFile(carriedFile.c_str(), "rb", __FILE__, __LINE__);
        out->carried = file != nullptr;
        if (file) GameFileSystem()->CloseFile(&file);
    }
    GiveUnitsEmptyModels();
    GameSrand(uint32_t(mission) * 7919u + 17u);
    GameOver = 0;
    out->started = StartGameSession(0) == 1;
    if (out->started) TheGameClock.Reset();
    return out->started;
}

void CareerGameTest::EndMission(PlayedMission* out) {
    pilot_.LetGo();
    out->over = GameOver != 0;
    const int p = Score->localPlayer;
    out->won = ScoreScreen::PlayerStat(Score, p, kFieldWon) == 1;
    for (int g = 0; g < out->goals; ++g) out->goalsDone += ScoreScreen::PlayerStat(Score, p, kFieldGoal + g) > 0;
    out->missionMs = uint32_t(ScoreScreen::PlayerStat(Score, p, kFieldTime));
    out->shots = ScoreScreen::PlayerStat(Score, p, kFieldShots);
    out->hits = ScoreScreen::PlayerStat(Score, p, kFieldHits);
    if (MissionMachine)
        for (const auto& line : MissionMachine->messageLines)
            if (line[0]) out->lines.push_back(line);
    ShutdownGameSession();
}

PlayedMission CareerGameTest::PlayMission(int mission, int minutes, int extraUnitClass) {
    PlayedMission out;
    const demo::CareerMission& row = demo::CareerMissionOf(mission);
    if (!StartMission(mission, &out)) return out;
    const int frames = minutes * 60 * 1000 / 32;
    Fort* me = nullptr;
    int extraWanted = 0;
    for (int frame = 0; frame < frames && !GameOver; ++frame) {
        me = CurrentPlayerView ? CurrentPlayerView->followed : nullptr;
        if (frame == 10 && me) {
            out.unitsAtStart = FortUnitCount(me);
            out.batteriesAtStart = MissileBatteriesOf(*me);
            out.carriedIn = MissionMachine->variables[size_t(demo::kCareerCarriedIn)] == 1.0f;
            if (extraUnitClass >= 0) extraWanted = UnitsOfClass(*me, extraUnitClass) + 1;
        }
        if (!me) {
            pilot_.LetGo();
        } else if (frame > 10) {
            if (frame % kJewelFrames == 0) pilot_.JewelEveryGun(*me);
            // The goal the player works at: units to build, ore to gather,
            // then the enemies.
            int build = -1, gather = -1;
            if (extraUnitClass >= 0 && UnitsOfClass(*me, extraUnitClass) < extraWanted) build = extraUnitClass;
            for (size_t g = 0; g < row.goals.size(); ++g) {
                const demo::CareerGoal& goal = row.goals[g];
                if (goal.kind == demo::CareerGoalKind::kBuildUnits && GoalOpen(int(g)) &&
                    UnitsOfClass(*me, goal.unitClass) < goal.amount)
                    build = goal.unitClass;
                if (goal.kind == demo::CareerGoalKind::kGatherOre && GoalOpen(int(g))) gather = int(g);
            }
            float hillX = 0.0f, hillZ = 0.0f;
            FortUnit* battery = ChargedBattery(*me);
            Fort* target = battery ? NearestEnemy(*me, me->team) : nullptr;
            const bool inReach =
                target && std::hypot(target->x - me->x, target->z - me->z) < demo::kDemoMissileReach - kMissileMargin;
            if (pilot_.batteryAimed || (inReach && pilot_.buildStep == 0 && CurrentPlayerView->viewMode == 0 &&
                                        frame % kBatteryFrames == 0)) {
                // A charged battery with an enemy in reach: its row, then Space.
                if (battery && pilot_.FireBattery(*me, *battery)) ++out.volleys;
                else if (!battery) pilot_.batteryAimed = false;
            } else if (build >= 0 && (pilot_.buildStep != 0 || me->placementState == 0) &&
                (pilot_.buildStep != 0 || frame % kBuildFrames == 0)) {
                pilot_.BuildUnitOfClass(*me, build);
            } else if (build >= 0 && pilot_.buildStep == 0) {
                pilot_.FlyTowards(*me, me->x, me->z, 0.0f);
            } else if (pilot_.LeaveBuildMode()) {
                // Built: B ends build mode.
            } else if (gather >= 0 && NearestDeposit(me->x, me->z, &hillX, &hillZ)) {
                pilot_.FlyTowards(*me, hillX, hillZ, 0.0f);
            } else if (Fort* enemy = NearestEnemy(Depot(*me) ? *Depot(*me) : *me, me->team)) {
                // A depot to guard: the raider nearest it first.
                pilot_.FlyTowards(*me, enemy->x, enemy->z, kEnemyStandoff);
            } else {
                pilot_.FlyTowards(*me, me->x, me->z, 0.0f);
            }
        }
        if (me && everyFrame_) everyFrame_(*me, frame);
        Frame();
        out.frames = frame + 1;
    }
    EndMission(&out);
    return out;
}

}  // namespace velmora::test
