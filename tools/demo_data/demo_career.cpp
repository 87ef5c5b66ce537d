#include "demo_career.h"
#include "demo_arms.h"
#include "demo_mission_goals.h"
#include "demo_mission_time.h"

#include <algorithm>
#include <string>

#include "fort/fort_budget.h"
#include "fort/fort_file.h"
#include "game/mission_table.h"
#include "render/palette/world_table.h"
#include "support/design_file_writer.h"
#include "support/layer_file_writer.h"
#include "support/score_screen_fixture.h"
#include "support/script_writer.h"

namespace velmora::demo {

namespace {

// The player's fortress and the raider: away from the valley's middle,
// facing each other, a minute's flight for the raider apart.
constexpr float kPlayerX = -900.0f, kPlayerZ = 1150.0f, kPlayerHeading = 0.6f;
constexpr float kRaiderX = -150.0f, kRaiderZ = 500.0f, kRaiderHeading = -2.5f;
// The training's time limit in script ticks.
constexpr int16_t kTimeLimitTicks = 1800;
// The career mission's time limit, in milliseconds of game time: room for
// the raider to come and for the player's guns, given their targets, to
// shoot it down (about two minutes), and no more: the raider wins a game
// whose guns stay idle before the time is up.
constexpr float kCareerTimeLimitMs = 300000.0f;
// Ticks before the mission first looks at the fortresses (their units come
// into service during the first ticks), and between its looks.
constexpr int16_t kSettlingTicks = 100;
constexpr int8_t kLookTicks = 10;
// How long the last word stays on screen before the mission ends: a
// mission that ended at once left the player guessing why (it looked as
// if the last click had ended it).
constexpr int16_t kTimeUpShownTicks = 96;
// The game clock in milliseconds.
constexpr uint16_t kVarClockMs = 0xe0;
// Comparisons of the conditions.
constexpr uint8_t kCompareAtLeast = 2, kCompareAtMost = 3;
// The position and heading variables of the fortress just created; its
// build queue (off: the lost units are not rebuilt) and the auto-target
// setting of its units.
constexpr uint16_t kVarFortX = 0x5d, kVarFortZ = 0x5f, kVarFortHeading = 0x5b;
constexpr uint16_t kVarBuildQueueEnabled = 0x87, kVarUnitsAutoTarget = 0x84;
// The auto-target setting that engages the enemy's units.
constexpr int8_t kAutoTargetAttack = 2;
// The fortress kinds (low four bits) and players (high four bits).
constexpr uint8_t kPlayerFort = 0x00, kRaiderFort = 0x11;

// The text reference the goals panel's MESSAGE page shows: the mission
// machine's current text.
constexpr uint8_t kMessagePageTextRef = 0;
// The scripts' own variables for their waits: the ticks left, and which
// end the career mission came to.
constexpr uint16_t kVarTicksLeft = 15, kVarOutcome = 16;
constexpr uint8_t kCompareEqual = 0;
constexpr int8_t kRaiderDown = 0, kFortressLost = 1;

// Waits `ticks` script ticks with `text` on the MESSAGE page all along: the
// machine's current text is cleared at the start of every run, so every
// run states it again, and the page, drawn anew at any time (another page
// looked at and back), shows it. `label` names the loop.
void WaitSaying(test::ScriptAssembler& m, const std::string& label, int16_t ticks, const std::string& text) {
    using namespace test;
    m.Emit("set_i16", {Var(kVarTicksLeft), I16(ticks)});
    m.Label(label);
    m.Emit("text_str", {U8(kMessagePageTextRef), Str(text)});
    m.Emit("yield");
    m.Emit("dec", {Var(kVarTicksLeft)});
    m.Emit("if_var_i8", {Op(kCompareAtLeast), Var(kVarTicksLeft), I8(1)});
    m.Emit("jump", {Code(label)});
}

// A path of the set for a folder of the game's tables (".\aiscript\x").
std::string SetFolder(std::string folder) {
    if (folder.rfind(".\\", 0) == 0) folder.erase(0, 2);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    return folder;
}

// A design: the cells within radius of the middle, the outer ring
// fortified or plain, a command unit (row 8) in the middle and a few units
// of the offered rows around it, in the order given (the fortress's unit
// order), all facing ahead (the only facing their rows allow: a turned
// unit fails the design check, which leaves the command unit standing
// alone, and a lone command unit is lost at once).
std::vector<uint8_t> Design(const std::string& name, int radius, bool fortifiedRing, std::vector<uint16_t> rows) {
    test::DesignFileDesc d;
    d.name = name;
    // Its leftover points, as the builder writes them (held to its value).
    d.designValue = StyleBudget[d.style];
    for (int x = 16 - radius; x <= 16 + radius; ++x)
        for (int y = 16 - radius; y <= 16 + radius; ++y) {
            const int dx = x - 16, dy = y - 16;
            if (dx * dx + dy * dy > radius * radius) continue;
            d.cells.push_back({x, y, fortifiedRing && dx * dx + dy * dy > (radius - 1) * (radius - 1), false});
        }
    d.units.push_back({0, 16, 16, 8, "UNIT8"});
    const int places[4][2] = {{14, 16}, {18, 16}, {16, 14}, {16, 18}};
    for (size_t i = 0; i < rows.size() && i < 4; ++i)
        d.units.push_back({0, uint32_t(places[i][0]), uint32_t(places[i][1]), rows[i],
                           "UNIT" + std::to_string(rows[i])});
    return test::WriteDesignFile(d);
}

// The first `count` offered rows from `from` on that `is` picks.
std::vector<uint16_t> RowsWhere(bool (*is)(int), int count, int from = 1) {
    std::vector<uint16_t> rows;
    for (int row = from; row < kCommandTypeFirst && int(rows.size()) < count; ++row)
        if (is(row)) rows.push_back(uint16_t(row));
    return rows;
}

bool IsPlainDemoRow(int row) { return !IsDemoGunRow(row) && !IsDemoGeneratorRow(row); }

void CreateFort(test::ScriptAssembler& m, const char* design, uint8_t kind, uint8_t selector, float x, float z,
                float heading) {
    using namespace test;
    m.Emit("create_str_packed_sel", {Str(design), U8(kind), Sel(0), Sel(selector)});
    m.Emit("copy_fort", {Sel(1), Sel(selector)});
    m.Emit("set_f32", {Var(kVarFortX), F32(x)}).Emit("set_f32", {Var(kVarFortZ), F32(z)});
    m.Emit("set_f32", {Var(kVarFortHeading), F32(heading)});
}

// A mission's script and its own layers, numbered as the script: no
// structures or link points beyond the world's.
void AddMissionFiles(std::map<std::string, std::vector<uint8_t>>& files, const WorldTableRow& world,
                     const std::string& number, std::vector<uint8_t> script) {
    files[SetFolder(world.aiScriptFolder) + "/mission" + number + ".bin"] = std::move(script);
    const std::string worldFolder = SetFolder(world.worldFolder);
    files[worldFolder + "/mission" + number + ".LAY"] = test::LayerFileWriter().End().Bytes();
    files[worldFolder + "/point" + number + ".LAY"] = test::LayerFileWriter().End().Bytes();
}

}  // namespace

std::string CareerBriefing() {
    return std::string("THE RAIDER IS IN THE VALLEY. ") + kMissionGoalTexts[0] + ", " + kMissionGoalTexts[1] +
           " AND " + kMissionGoalTexts[2] + ".";
}

std::string TrainingLessons() { return std::string(kTrainingLessons[0]) + ". " + kTrainingLessons[1] + "."; }

std::vector<uint16_t> KeeperRows() {
    // The armour stands first after the command unit: the raider's AI
    // shoots at its enemy's first unit beside the command unit, so the
    // armour takes the raider's first shots while the two guns fire.
    std::vector<uint16_t> rows = RowsWhere(IsPlainDemoRow, 1);
    for (uint16_t r : RowsWhere(IsDemoGunRow, 2)) rows.push_back(r);
    for (uint16_t r : RowsWhere(IsDemoGeneratorRow, 1)) rows.push_back(r);
    return rows;
}

std::vector<uint16_t> RaiderRows() {
    // Not the keeper's rows: the two fortresses look apart in the tree
    // (a gun and a generator beyond the keeper's).
    const std::vector<uint16_t> keeper = KeeperRows();
    uint16_t lastGun = 0, lastGenerator = 0;
    for (uint16_t r : keeper) {
        if (IsDemoGunRow(r)) lastGun = std::max(lastGun, r);
        if (IsDemoGeneratorRow(r)) lastGenerator = std::max(lastGenerator, r);
    }
    std::vector<uint16_t> rows = RowsWhere(IsDemoGunRow, 1, lastGun + 1);
    for (uint16_t r : RowsWhere(IsDemoGeneratorRow, 1, lastGenerator + 1)) rows.push_back(r);
    return rows;
}

void AddDemoCareer(std::map<std::string, std::vector<uint8_t>>& files) {
    using namespace test;
    const MissionTableRow& row = MissionTable[kDemoCareerMission];
    const WorldTableRow& world = WorldTable[row.world];
    const std::string number = std::to_string(row.scriptNumber);

    ScriptAssembler m;
    m.Label("setup").Emit("yield");
    // The goals, then the two fortresses.
    m.Label("start");
    NoteMissionStart(m);
    NotePlayersTeam(m);
    GiveMissionGoals(m);
    // The MESSAGE page states the mission and its goals while it runs; the
    // lines over the view list the goals one by one.
    m.Emit("text_str", {U8(kMessagePageTextRef), Str(CareerBriefing())});
    m.Emit("print_str", {Str("THE RAIDER IS IN THE VALLEY")});
    for (const char* goal : kMissionGoalTexts) m.Emit("print_str", {Str(std::string("GOAL: ") + goal)});
    CreateFort(m, "keeper", kPlayerFort, 3, kPlayerX, kPlayerZ, kPlayerHeading);
    CreateFort(m, "raider", kRaiderFort, 4, kRaiderX, kRaiderZ, kRaiderHeading);
    // The raider fights with what it brings: it rebuilds nothing, and its
    // gun looks for the player's units by itself whenever its AI has not
    // named one.
    m.Emit("set_i8", {Var(kVarBuildQueueEnabled), I8(0)});
    m.Emit("set_i8", {Var(kVarUnitsAutoTarget), I8(kAutoTargetAttack)});
    m.Emit("yield");
    // Every few ticks: the mission ends when the raider is down (won),
    // the player's fortress is lost, or the time is up; the player is told
    // which, the goals are scored and the score is shown.
    m.Label("first_tick");
    WaitSaying(m, "settling", kSettlingTicks, CareerBriefing());
    m.Label("tick");
    CountFortresses(m, false, "career");
    KeepGoalProgress(m, "career");
    m.Emit("if_var_i8", {Op(kCompareAtMost), Var(kOtherFortCount), I8(0)});
    m.Emit("jump", {Code("raider_down")});
    m.Emit("if_var_i8", {Op(kCompareAtMost), Var(kOwnFortCount), I8(0)});
    m.Emit("jump", {Code("fortress_lost")});
    m.Emit("if_var_f32", {Op(kCompareAtLeast), Var(kVarClockMs), F32(kCareerTimeLimitMs)});
    m.Emit("jump", {Code("time_up")});
    WaitSaying(m, "look", kLookTicks, CareerBriefing());
    m.Emit("jump", {Code("tick")});
    // The outcome goes over the view and, until the mission ends, on the
    // MESSAGE page.
    const char* const outcomes[3] = {"THE RAIDER IS DOWN", "YOUR FORTRESS IS LOST", "TIME IS UP"};
    const char* const outcomeLabels[3] = {"raider_down", "fortress_lost", "time_up"};
    for (int8_t o = 0; o < 3; ++o) {
        m.Label(outcomeLabels[o]).Emit("print_str", {Str(outcomes[o])});
        m.Emit("set_i8", {Var(kVarOutcome), I8(o)});
        m.Emit("jump", {Code("over")});
    }
    m.Label("over");
    BookMissionTime(m);
    ScoreMissionGoals(m, "career");
    m.Emit("if_var_i8", {Op(kCompareEqual), Var(kVarOutcome), I8(kRaiderDown)});
    m.Emit("jump", {Code("say_raider_down")});
    m.Emit("if_var_i8", {Op(kCompareEqual), Var(kVarOutcome), I8(kFortressLost)});
    m.Emit("jump", {Code("say_fortress_lost")});
    m.Emit("jump", {Code("say_time_up")});
    for (int o = 0; o < 3; ++o) {
        m.Label(std::string("say_") + outcomeLabels[o]);
        WaitSaying(m, std::string("shown_") + outcomeLabels[o], kTimeUpShownTicks, outcomes[o]);
        m.Emit("end");
    }
    m.Entry(0, "setup").Entry(1, "start").Entry(2, "first_tick");
    AddMissionFiles(files, world, number, m.Bytes());
    // The score screen's backgrounds.
    files["rdata/ScoreArt.blk"] = ScoreArtBlock();

    // The designs, in the folder every valley searches after its own.
    // The keeper's ring is plain: played out over many random draws (which
    // of the raider's units each gun picks), the keeper with a fortified
    // ring lost some fights its guns had been given their targets for in
    // good time, with a plain one none.
    files["forts/general/keeper.for"] = Design("KEEPER", 4, false, KeeperRows());
    files["forts/general/raider.for"] = Design("RAIDER", 4, true, RaiderRows());
}

void AddDemoTraining(std::map<std::string, std::vector<uint8_t>>& files) {
    using namespace test;
    const WorldTableRow& world = WorldTable[kDemoTrainingWorld];
    const std::string number = std::to_string(kDemoTrainingScript);

    // The player's fortress alone in the valley, with the lessons on the
    // goals page; after the time limit the mission ends (a training game
    // goes straight back to the main menu).
    ScriptAssembler m;
    m.Label("setup").Emit("yield");
    m.Label("start");
    NoteMissionStart(m);
    m.Emit("text_str", {U8(kMessagePageTextRef), Str(TrainingLessons())});
    for (const char* lesson : kTrainingLessons) m.Emit("print_str", {Str(lesson)});
    CreateFort(m, "keeper", kPlayerFort, 3, kPlayerX, kPlayerZ, kPlayerHeading);
    m.Emit("yield");
    m.Label("tick");
    WaitSaying(m, "lessons", kTimeLimitTicks, TrainingLessons());
    m.Emit("print_str", {Str("TRAINING DONE")});
    BookMissionTime(m);
    WaitSaying(m, "done", kTimeUpShownTicks, "TRAINING DONE");
    m.Emit("end");
    m.Entry(0, "setup").Entry(1, "start").Entry(2, "tick");
    AddMissionFiles(files, world, number, m.Bytes());
}

}  // namespace velmora::demo
