#include "demo_career.h"
#include "demo_mission_time.h"

#include <algorithm>

#include "game/mission_table.h"
#include "render/palette/world_table.h"
#include "support/design_file_writer.h"
#include "support/layer_file_writer.h"
#include "support/score_screen_fixture.h"
#include "support/script_writer.h"

namespace velmora::demo {

namespace {

// The player's fortress and the raider: away from the valley's middle,
// facing each other.
constexpr float kPlayerX = -900.0f, kPlayerZ = 1150.0f, kPlayerHeading = 0.6f;
constexpr float kRaiderX = 950.0f, kRaiderZ = -700.0f, kRaiderHeading = -2.5f;
// The mission's time limit in script ticks.
constexpr int16_t kTimeLimitTicks = 1800;
// How long "TIME IS UP" stays on the goals page before the mission ends:
// a mission that ended at once left the player guessing why (it looked as
// if the last click had ended it).
constexpr int16_t kTimeUpShownTicks = 96;
// The player's first goal (holding the valley) and the points it is worth.
constexpr uint16_t kVarFirstGoal = 0x111;
constexpr int8_t kHeldValleyPoints = 50;
// The position and heading variables of the fortress just created.
constexpr uint16_t kVarFortX = 0x5d, kVarFortZ = 0x5f, kVarFortHeading = 0x5b;
// The fortress kinds (low four bits) and players (high four bits).
constexpr uint8_t kPlayerFort = 0x00, kRaiderFort = 0x11;

// A path of the set for a folder of the game's tables (".\aiscript\x").
std::string SetFolder(std::string folder) {
    if (folder.rfind(".\\", 0) == 0) folder.erase(0, 2);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    return folder;
}

// A design: the cells within radius of the middle, the outer ring
// fortified, a command unit (row 8) in the middle and a few units of the
// offered rows around it, all facing ahead (the only facing their rows
// allow: a turned unit fails the design check, which leaves the command
// unit standing alone, and a lone command unit is lost at once).
std::vector<uint8_t> Design(const std::string& name, int radius, std::vector<uint16_t> rows) {
    test::DesignFileDesc d;
    d.name = name;
    for (int x = 16 - radius; x <= 16 + radius; ++x)
        for (int y = 16 - radius; y <= 16 + radius; ++y) {
            const int dx = x - 16, dy = y - 16;
            if (dx * dx + dy * dy > radius * radius) continue;
            d.cells.push_back({x, y, dx * dx + dy * dy > (radius - 1) * (radius - 1), false});
        }
    d.units.push_back({0, 16, 16, 8, "UNIT8"});
    const int places[4][2] = {{14, 16}, {18, 16}, {16, 14}, {16, 18}};
    for (size_t i = 0; i < rows.size() && i < 4; ++i)
        d.units.push_back({0, uint32_t(places[i][0]), uint32_t(places[i][1]), rows[i],
                           "UNIT" + std::to_string(rows[i])});
    return test::WriteDesignFile(d);
}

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
    m.Emit("print_str", {Str("GOAL: HOLD THE VALLEY")});
    m.Emit("print_str", {Str("GOAL: DRIVE THE RAIDER OFF BEFORE TIME RUNS OUT")});
    m.Emit("print_str", {Str("GOAL: SHOOT THE RAIDER DOWN")});
    CreateFort(m, "keeper", kPlayerFort, 3, kPlayerX, kPlayerZ, kPlayerHeading);
    CreateFort(m, "raider", kRaiderFort, 4, kRaiderX, kRaiderZ, kRaiderHeading);
    m.Emit("yield");
    // The time limit: the valley was held (the first goal), the raider
    // not driven off; the player is told, then the mission ends and the
    // score is shown.
    m.Label("tick");
    m.Emit("wait_i16", {I16(kTimeLimitTicks)});
    m.Emit("print_str", {Str("TIME IS UP")});
    m.Emit("set_i8", {Var(kVarFirstGoal), I8(kHeldValleyPoints)});
    BookMissionTime(m);
    m.Emit("wait_i16", {I16(kTimeUpShownTicks)});
    m.Emit("end");
    m.Entry(0, "setup").Entry(1, "start").Entry(2, "tick");
    AddMissionFiles(files, world, number, m.Bytes());
    // The score screen's backgrounds.
    files["rdata/ScoreArt.blk"] = ScoreArtBlock();

    // The designs, in the folder every valley searches after its own.
    files["forts/general/keeper.for"] = Design("KEEPER", 4, {1, 2, 3});
    files["forts/general/raider.for"] = Design("RAIDER", 4, {4, 5});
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
    m.Emit("print_str", {Str("TRAINING: FLY YOUR FORTRESS AROUND THE VALLEY")});
    m.Emit("print_str", {Str("BUILD A UNIT FROM THE FORT BUILDING LIST")});
    CreateFort(m, "keeper", kPlayerFort, 3, kPlayerX, kPlayerZ, kPlayerHeading);
    m.Emit("yield");
    m.Label("tick");
    m.Emit("wait_i16", {I16(kTimeLimitTicks)});
    m.Emit("print_str", {Str("TRAINING DONE")});
    BookMissionTime(m);
    m.Emit("wait_i16", {I16(kTimeUpShownTicks)});
    m.Emit("end");
    m.Entry(0, "setup").Entry(1, "start").Entry(2, "tick");
    AddMissionFiles(files, world, number, m.Bytes());
}

}  // namespace velmora::demo
