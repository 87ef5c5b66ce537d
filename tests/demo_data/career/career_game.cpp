#include "career/career_game.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "demo_arms.h"
#include "demo_career_script.h"
#include "demo_career_table.h"
#include "demo_skirmish.h"
#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "fort/fort_lists.h"
#include "frontend/career/career_records.h"
#include "frontend/front_end_state.h"
#include "frontend/score_screen.h"
#include "game/app_state.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "game/session_display.h"
#include "gameui/art/gui_art.h"
#include "gameui/gui_layout.h"
#include "game/simulation_frame.h"
#include "game/mission_table.h"
#include "gameui/radar/radar.h"
#include "gameui/tree/menu_tree_driver.h"
#include "gameui/tree/menu_tree_item.h"
#include "world/layer_file.h"
#include "world/world_loading.h"
#include "frontend/mission_map/mission_map_screen.h"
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
constexpr int kFieldUnitsLost = 4, kFieldShots = 8, kFieldHits = 9, kFieldGoal = 13, kFieldWon = 16, kFieldTime = 17;
// A player looks at the game once a second (31 frames) and does one thing
// at each look (a key, a click, the keys he holds till the next look),
// on what the look before showed him: no reaction is quicker than a
// second. His first look comes after the mission's first second.
constexpr int kLookFrames = 31, kFirstLook = 31;
// How near the player keeps to an enemy: inside the cannons' reach; and to
// the depot he guards while no enemy shows.
constexpr float kEnemyStandoff = 130.0f, kDepotGuard = 150.0f;
// Gathering: the looks without ore caught after which the fortress is
// moved a little over the hill, and by how much.
constexpr int kIdleLooks = 4;
constexpr float kShiftStep = 12.0f;
// The player's record's field of the ore he caught.
constexpr int kFieldOreGathered = 10;
// How far inside the missile battery's reach an enemy must be (the
// missiles look for a target from where they turn).
constexpr float kMissileMargin = 60.0f;

int UnitsOfClass(const Fort& fort, int buildClass) {
    int n = 0;
    for (int i = 0; i < FortUnitCount(&fort); ++i)
        if (const FortUnit* u = FortUnitAt(&fort, i); u && u->type && (u->type->category & 7) == buildClass) ++n;
    return n;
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

bool OnTheRadar(const Fort& fort) {
    const MenuTreeItem* row = fort.attachments[0];
    if (!TheRadarDisplay || !row || !(row->flags & kTreeOnRadar) || !fort.detected) return false;
    int32_t x = 0, y = 0;
    TheRadarDisplay->WorldToRadar(fort.x, fort.z, &x, &y);
    return TheRadarDisplay->InsideRadar(x, y);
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
                    " shots, " + std::to_string(hits) + " hits, " + std::to_string(unitsLost) + " units lost; said:";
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
    SetupGameFlag = 0;
    FrontEndEnabled = 1;
    CurrentMission = kNoMission;
    SessionTest::TearDown();
}

void CareerGameTest::Frame() {
    CareerPilot::SnapshotKeys();
    pilot_.SendQueuedKeys();
    clock_.Advance(32);
    SimulationFrame(0);
    UpdateMenuTree();
}

void HandOffCareerMission(int mission, int attempt) {
    GameKind = 1;
    CurrentMission = int16_t(mission);
    TrainingGameFlag = SetupGameFlag = NetworkGameFlag = 0;
    DeleteScoreScreen();
    Score = new ScoreScreen;
    for (int p = 0; p < kScorePlayerCount; ++p) {
        Score->records[p][kScoreTeamOffset] = p == 0 ? 0 : 0xFF;
        Score->records[p][kScoreInUseFlagOffset] = p == 0 ? 1 : 0;
    }
    GameSrand(uint32_t(mission) * 7919u + 17u + uint32_t(attempt) * 104729u);
    GameOver = 0;
}

bool CareerGameTest::StartMission(int mission, PlayedMission* out) {
    out->mission = mission;
    out->goals = int(demo::CareerMissionOf(mission).goals.size());
    HandOffCareerMission(mission, attempt_);
    const std::string carriedFile =
        reinterpret_cast<const char*>(Score->records[0] + kScorePlayerTextOffset[1]);
    if (!carriedFile.empty()) {
        GameFile* file = GameFileSystem()->OpenFile(carriedFile.c_str(), "rb", __FILE__, __LINE__);
        out->carried = file != nullptr;
        if (file) GameFileSystem()->CloseFile(&file);
    }
    if (!unitModels_) GiveUnitsEmptyModels();
    out->started = StartGameSession(0) == 1;
    if (out->started) TheGameClock.Reset();
    return out->started;
}

bool CareerGameTest::StartSkirmish() {
    DeleteScoreScreen();
    Score = new ScoreScreen;
    Score->localPlayer = 0;
    int copies = 0;
    for (int slot = 0; slot < kScorePlayerCount; ++slot) {
        const std::string name = std::string("/") + demo::kSkirmishForts[slot];
        for (const demo::DemoFile& f : *files_)
            if (f.path.size() > name.size() && f.path.compare(f.path.size() - name.size(), name.size(), name) == 0) {
                dir_.Write("CFD/CFF" + std::to_string(slot), f.bytes);
                ++copies;
            }
        uint8_t* record = Score->records[slot];
        record[kScoreTeamOffset] = uint8_t(slot);
        record[kScoreInUseFlagOffset] = slot == 0 ? 1 : 0;
        std::snprintf(reinterpret_cast<char*>(record + kScorePlayerTextOffset[1]), 32, "CFD\\CFF%d", slot);
    }
    // The middle "Resources" and "Skill Level".
    Score->records[0][kScoreTeamOffset + 2] = 1;
    Score->records[0][kScoreTeamOffset + 3] = 1;
    if (copies != kScorePlayerCount) return false;
    GameKind = 2;
    SetupGameFlag = 1;
    TrainingGameFlag = NetworkGameFlag = 0;
    CurrentMission = int16_t(demo::kSkirmishMission);
    GameSrand(4242u);
    GameOver = 0;
    if (!unitModels_) GiveUnitsEmptyModels();
    if (StartGameSession(0) != 1) return false;
    TheGameClock.Reset();
    return true;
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
    out->unitsLost = ScoreScreen::PlayerStat(Score, p, kFieldUnitsLost);
    if (MissionMachine)
        for (const auto& line : MissionMachine->messageLines)
            if (line[0]) out->lines.push_back(line);
    ShutdownGameSession();
}

namespace {

// What the player knows of the mission: its orders (in a guard mission,
// the side of the depot to hold), the map's labels (where he starts, the
// depot, the ore hill, where each enemy comes from), and, as of his last
// look, the enemy fortresses his radar shows round his own.
struct PlayersKnowledge {
    // The depot's side the orders say to hold ("NORTH"), empty for none,
    // and whether they say to hold no farther off than the start.
    std::string guardSide;
    bool noFartherThanStart = false;

    // The orders as the career's pages show them: the text of the
    // mission's first page, read from the set's pages by the pages' own
    // reader.
    void ReadTheOrders(int mission) {
        GameFile* file = GameFileSystem()->OpenFile("rdata/scrub.bin", "rb", __FILE__, __LINE__);
        if (!file) return;
        const long size = file->Size();
        std::vector<uint8_t> bytes(size > 0 ? size_t(size) : 0);
        const bool read = !bytes.empty() && file->Read(bytes.data(), 1, bytes.size()) == bytes.size();
        GameFileSystem()->CloseFile(&file);
        CareerRecord record;
        std::string error;
        if (!read || !ReadCareerRecord(bytes.data(), bytes.size(), mission, &record, &error) || record.pageStarts.empty())
            return;
        std::vector<PageCommand> page;
        if (!ReadPageProgram(bytes.data(), bytes.size(), record.pageStarts[0], &page, &error)) return;
        std::string orders;
        for (const PageCommand& c : page)
            if (c.code == kPageText) orders += c.text + " ";
        const std::vector<std::string> sides = demo::CareerGuardSides(orders);
        if (sides.size() == 1) guardSide = sides[0];
        noFartherThanStart = orders.find(demo::kCareerGuardNearWords) != std::string::npos;
    }
    struct Label {
        std::string name;
        float x = 0.0f, z = 0.0f;
    };
    std::vector<Label> labels;
    struct Seen {
        const Fort* fort = nullptr;
        float x = 0.0f, z = 0.0f;
    };
    std::vector<Seen> enemies;

    // The labels the mission map shows, read as the map reads them.
    void ReadTheMap(int mission) {
        MissionTableRow row;
        if (!GetMissionTableRow(uint16_t(mission), &row)) return;
        NamedPoint points[kMapLabelCount];
        FindLinkPointLabels(row.world, row.scriptNumber, points, kMapLabelCount);
        for (const NamedPoint& p : points) {
            if (!p.name[0]) continue;
            std::string name(p.name + 1, strnlen(p.name + 1, sizeof p.name - 1));
            name = name.substr(0, name.find('^'));
            labels.push_back({name, p.x, p.z});
        }
    }
    const Label* Find(const std::string& name) const {
        for (const Label& l : labels)
            if (l.name == name) return &l;
        return nullptr;
    }
    // The enemy places the map names (all but the start, the depot and
    // the hill).
    std::vector<Label> EnemyPlaces() const {
        std::vector<Label> out;
        for (const Label& l : labels)
            if (l.name != "YOUR START" && l.name != "DEPOT" && l.name != "ORE HILL") out.push_back(l);
        return out;
    }
    // A look at the radar: the enemies it shows.
    void LookAtTheRadar(const Fort& me) {
        enemies.clear();
        for (Fort* f = TheFortList.first; f; f = f->next)
            if (f->team != me.team && OnTheRadar(*f)) enemies.push_back({f, f->x, f->z});
    }
    // The one seen nearest a point.
    const Seen* NearestSeen(float x, float z) const {
        const Seen* best = nullptr;
        float d = 1e9f;
        for (const Seen& e : enemies)
            if (std::hypot(e.x - x, e.z - z) < d) d = std::hypot(e.x - x, e.z - z), best = &e;
        return best;
    }
};

}  // namespace

PlayedMission CareerGameTest::PlayMission(int mission, int minutes, int extraUnitClass) {
    PlayedMission out;
    const demo::CareerMission& row = demo::CareerMissionOf(mission);
    if (!StartMission(mission, &out)) return out;
    const int frames = minutes * 60 * 1000 / 32;
    PlayersKnowledge knows;
    knows.ReadTheOrders(mission);
    out.guardSide = knows.guardSide;
    knows.ReadTheMap(mission);
    const PlayersKnowledge::Label* hill = knows.Find("ORE HILL");
    const PlayersKnowledge::Label* depotLabel = knows.Find("DEPOT");
    Fort* me = nullptr;
    int extraWanted = 0;
    // What the player saw at his last look: he acts on it at this one.
    PlayersKnowledge::Seen lastSeen;
    bool sawOne = false;
    // Where the player steers to, chosen at his last look (off while his
    // hands are on the building list or the battery); a guard's may hold
    // its place with the bow turned to a point.
    struct Course {
        bool on = false;
        float x = 0.0f, z = 0.0f, standoff = 0.0f;
        bool facing = false;
        float faceX = 0.0f, faceZ = 0.0f;
    } course;
    // The ore the goal's words last showed caught, the looks since it
    // changed, and how far round the hill the fortress has been moved.
    int32_t oreSeen = 0;
    int idleLooks = 0, shift = 0;
    // In a guard mission, where the orders say to hold, as the player
    // reads them (chosen at his first look, from where he starts).
    float sideBearing = 0.0f;
    const bool guard = depotLabel && demo::CompassBearing(knows.guardSide, &sideBearing);
    bool guardChosen = false;
    float guardX = 0.0f, guardZ = 0.0f;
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
        } else if (frame > kFirstLook && frame % kLookFrames == 0) {
            // A look: one thing done, on what the last look showed.
            const bool seen = sawOne;
            const PlayersKnowledge::Seen target = lastSeen;
            knows.LookAtTheRadar(*me);
            if (guard && !guardChosen) {
                // On the side they name, no farther from the depot than he
                // starts (or as far as he starts, when they say nothing of
                // how near).
                const float start = std::hypot(me->x - depotLabel->x, me->z - depotLabel->z);
                const float bearing = sideBearing + guardReading_.turn * demo::kCompassHalfSector;
                const float out = start * (knows.noFartherThanStart ? guardReading_.share : 1.0f);
                guardX = depotLabel->x + out * std::sin(bearing);
                guardZ = depotLabel->z + out * std::cos(bearing);
                guardChosen = true;
            }
            const float depotX = depotLabel ? depotLabel->x : me->x, depotZ = depotLabel ? depotLabel->z : me->z;
            const PlayersKnowledge::Seen* nearest = knows.NearestSeen(depotX, depotZ);
            sawOne = nearest != nullptr;
            if (nearest) lastSeen = *nearest;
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
            FortUnit* battery = ChargedBattery(*me);
            const bool inReach = battery && seen &&
                                 std::hypot(target.x - me->x, target.z - me->z) < demo::kDemoMissileReach - kMissileMargin;
            if (pilot_.batteryAimed || (inReach && pilot_.buildStep == 0 && CurrentPlayerView->viewMode == 0)) {
                // A charged battery with an enemy in reach: its row, then
                // (at the next look) Space.
                if (battery && pilot_.FireBattery(*me, *battery)) ++out.volleys;
                else if (!battery) pilot_.batteryAimed = false;
            } else if (pilot_.buildStep == 0 && CurrentPlayerView->viewMode == 0 && pilot_.JewelEveryGun(*me) > 0) {
                // A cannon without its jewel (a new one) given it.
            } else if (build >= 0 && (pilot_.buildStep != 0 || me->placementState == 0)) {
                course.on = false;
                pilot_.BuildUnitOfClass(*me, build);
            } else if (build >= 0 && pilot_.buildStep == 0 && !(gather >= 0 && hill)) {
                // A unit under way: the fortress held where it is (with
                // ore to gather, it gathers meanwhile: a unit the stocks
                // do not cover is built once the ore is in).
                course = {true, me->x, me->z, 0.0f};
            } else if (pilot_.LeaveBuildMode()) {
                // Built: B ends build mode.
            } else if (gather >= 0 && hill) {
                // Over the hill; when the goal's words show no ore caught
                // for a few looks, a little further over, each time round
                // it (where the drill's ore falls onto the deck depends on
                // where the fortress holds).
                const int32_t caught = ScoreScreen::PlayerStat(Score, Score->localPlayer, kFieldOreGathered);
                if (caught != oreSeen) oreSeen = caught, idleLooks = 0;
                else if (++idleLooks % kIdleLooks == 0) ++shift;
                const float a = float(shift) * 2.4f, r = shift ? kShiftStep * float(1 + shift / 6) : 0.0f;
                course = {true, hill->x + r * std::sin(a), hill->z + r * std::cos(a), 0.0f};
            } else if (guard) {
                // Where the orders say to hold: the enemies come to him
                // there (turned to meet the one seen nearest the depot,
                // when he turns to meet them).
                course = {true, guardX, guardZ, 0.0f, guardReading_.turnsToMeet && seen, target.x, target.z};
            } else if (seen) {
                // An enemy on the radar (the one nearest the depot, with a
                // depot to guard): in to the cannons' reach.
                course = {true, target.x, target.z, kEnemyStandoff};
            } else if (depotLabel) {
                // None seen, and orders that name no side: by the depot.
                course = {true, depotX, depotZ, kDepotGuard};
            } else if (const std::vector<PlayersKnowledge::Label> places = knows.EnemyPlaces(); !places.empty()) {
                // None seen: towards where the map says the nearest comes
                // from, to meet it on the way.
                const PlayersKnowledge::Label* to = &places[0];
                for (const PlayersKnowledge::Label& l : places)
                    if (std::hypot(l.x - me->x, l.z - me->z) < std::hypot(to->x - me->x, to->z - me->z)) to = &l;
                course = {true, to->x, to->z, kEnemyStandoff};
            } else {
                course = {true, me->x, me->z, 0.0f};
            }
        }
        // Between looks the hands keep the fortress on the course chosen.
        if (me && course.on && pilot_.buildStep == 0 && !pilot_.batteryAimed) {
            if (course.facing) pilot_.HoldFacing(*me, course.x, course.z, course.faceX, course.faceZ);
            else pilot_.FlyTowards(*me, course.x, course.z, course.standoff);
        }
        if (me && everyFrame_) everyFrame_(*me, frame);
        Frame();
        out.frames = frame + 1;
    }
    EndMission(&out);
    return out;
}

}  // namespace velmora::test
