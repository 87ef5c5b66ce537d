// The demo career's table and what the set makes of it: every row obeys the
// career's rules (its world, script number and goal count the mission
// table's; goals, enemies, time and film that fit together), and the
// table's check finds each kind of broken row; every mission's script,
// layers and fortress designs are in its own world's folders, the script
// read by the game's script loader and the designs passing the fortress
// design check unchanged at the mission's tech level; every mission's
// pages, read by the career records' reader, lie inside scrub.bin; the
// unit availability grows mission by mission.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "demo_career_designs.h"
#include "demo_career_pages.h"
#include "demo_career_script.h"
#include "demo_career_table.h"
#include "demo_data_set.h"
#include "demo_set_files.h"
#include "demo_world.h"
#include "fort/fort_file.h"
#include "frontend/career/career_records.h"
#include "frontend/library/unit_library_lists.h"
#include "game/game_session_state.h"
#include "game/hex_cells.h"
#include "game/mission_table.h"
#include "game/unit_data.h"
#include "platform/file/file_system.h"
#include "render/palette/world_table.h"
#include "script/script_image.h"
#include "support/fort/fort_game_fixture.h"
#include "support/front_end_data_set.h"
#include "support/temp_dir.h"
#include "unit/footprint.h"

namespace velmora {
namespace {

using demo::CareerGoal;
using demo::CareerGoalKind;
using demo::CareerMission;

// The text with its first `what` replaced (a case's own words, which the
// row holds).
void Replace(std::string& text, const std::string& what, const std::string& with) {
    const size_t at = text.find(what);
    ASSERT_NE(at, std::string::npos) << what;
    text.replace(at, what.size(), with);
}


TEST(DemoCareerTable, EveryRowObeysTheRules) {
    const std::vector<std::string> faults = demo::CareerTableFaults(demo::CareerMissions());
    for (const std::string& f : faults) ADD_FAILURE() << f;
    EXPECT_EQ(demo::CareerMissions().size(), 24u);
}

// Each rule catches the row that breaks it (a copy of the table with one
// row changed); the unchanged table has no fault.
TEST(DemoCareerTable, TheCheckFindsEachKindOfBrokenRow) {
    struct Case {
        const char* name;
        int mission;
        std::function<void(CareerMission&)> breakIt;
        const char* fault;
    } cases[] = {
        {"a goal more than the mission table's", 9,
         [](CareerMission& m) { m.goals.push_back(CareerGoal{CareerGoalKind::kKeepFortress}); }, "goals where"},
        {"a goal kind twice", 1, [](CareerMission& m) { m.goals[1] = m.goals[0]; }, "a goal kind twice"},
        {"a time goal without a limit", 1, [](CareerMission& m) { m.timeLimitMinutes = 0; }, "no time limit"},
        {"a limit without a time goal", 3, [](CareerMission& m) { m.timeLimitMinutes = 5; }, "no goal names"},
        {"nothing to destroy", 9, [](CareerMission& m) { m.enemies.clear(); }, "nothing to destroy"},
        {"two enemies at one place", 4, [](CareerMission& m) { m.enemies[1].place = m.enemies[0].place; },
         "two enemies at one place"},
        {"an enemy at no place", 1, [](CareerMission& m) { m.enemies[0].place = 9; }, "at no place"},
        {"an enemy after the time", 6, [](CareerMission& m) { m.enemies[2].arrivesAfterSeconds = 200; },
         "after the time is up"},
        {"a depot to guard and none", 5, [](CareerMission& m) { m.ally = false; }, "none in the valley"},
        {"a depot no goal guards", 1, [](CareerMission& m) { m.ally = true; }, "no goal asks to guard"},
        {"an ore goal no hill gives", 2, [](CareerMission& m) { m.goals[0].amount = 5000; }, "an ore goal"},
        {"a building goal of no class", 4, [](CareerMission& m) { m.goals[0].unitClass = 6; }, "a building goal"},
        // The keeper of a mission chosen by number and the one carried in
        // from the mission before: five cannons and the missile battery.
        {"a building goal the keeper chosen by number meets", 17, [](CareerMission& m) { m.goals[0].amount = 6; },
         "the fortress of a mission chosen by number meets at the start"},
        {"a building goal the keeper carried in meets", 17, [](CareerMission& m) { m.goals[0].amount = 6; },
         "the fortress carried in from the mission before meets at the start"},
        // The battery counts among the attack units a goal asks for.
        {"a building goal the battery fulfils", 13, [](CareerMission& m) { m.goals[0].amount = 5; },
         "meets at the start"},
        {"a building goal of generators already carried", 8, [](CareerMission& m) { m.goals[1].amount = 1; },
         "meets at the start"},
        {"a film the front end does not play", 2, [](CareerMission& m) { m.movie = "promo1.fmv"; }, "the film"},
        {"no film where the front end plays one", 24, [](CareerMission& m) { m.movie.clear(); }, "the film"},
        {"a word too long for a line", 1,
         [](CareerMission& m) { m.briefing += " UNBREAKABLEWORDSOFTWENTY"; }, "longer than a line"},
        {"a character the font lacks", 1, [](CareerMission& m) { m.title += "\t"; }, "lacks"},
        {"numbered out of order", 7, [](CareerMission& m) { m.mission = 8; }, "out of order"},
        // The places and the scenery.
        {"a lake the valley lacks", 9, [](CareerMission& m) { m.briefing += " IT WAITS BY THE LAKE."; }, "'LAKE'"},
        {"fog where none lies", 13, [](CareerMission& m) { m.briefing += " FOG LIES OVER IT."; }, "'FOG'"},
        {"lava in a valley of water", 17, [](CareerMission& m) { m.title = "OVER THE LAVA"; }, "'LAVA'"},
        {"twilight in the day", 20, [](CareerMission& m) { m.briefing += " IN THE TWILIGHT."; }, "'TWILIGHT'"},
        {"a pass no enemy comes through", 11,
         [](CareerMission& m) { m.layout.enemyPlaces = {{-2300, 1000}, {-2300, -500}, {2300, -500}}; }, "'PASS'"},
        {"a hill far from the start", 2, [](CareerMission& m) { m.layout.oreHill = "ORE3"; }, "far from the start"},
        {"an ore hill of no ore", 2, [](CareerMission& m) { m.layout.oreHill = "ROCK1"; }, "no ore hill of its valley"},
        {"an ore goal and no hill", 2, [](CareerMission& m) { m.layout.oreHill.clear(); }, "no ore hill"},
        {"a depot as near the enemies as the start", 16,
         [](CareerMission& m) { m.layout.depot = {0, 400}; }, "as near the depot as the start is"},
        {"a mountain on the way", 11, [](CareerMission& m) { m.layout.start = {-1500, -1450}; }, "a mountain between"},
        {"a start by a mountain", 9, [](CareerMission& m) { m.layout.start = {2500, 0}; }, "by a mountain"},
        {"another mission's start", 3, [](CareerMission& m) { m.layout.start = {-1100, -100}; }, "its start is mission 2's"},
        {"a start on a mound", 1, [](CareerMission& m) { m.layout.start = {-900, 1200}; }, "the start on a mound"},
        {"an enemy beside the start", 1, [](CareerMission& m) { m.layout.enemyPlaces[0] = {0, 300}; }, "beside the start"},
        {"an enemy place no enemy comes to", 1,
         [](CareerMission& m) { m.layout.enemyPlaces.push_back({0, -1200}); }, "where no enemy comes"},
        {"two places on top of each other", 5, [](CareerMission& m) { m.layout.depot = m.layout.start; }, "on top of each other"},
        // A guard mission's start and first view, and the ways the
        // briefings say the enemies come from.
        {"a keeper starting on the far side of its depot", 22,
         [](CareerMission& m) { m.layout.start = {-400, -1550}; }, "the start not on the depot's NORTH side"},
        // What a guard mission's orders say: the one side of the depot to
        // hold, the side the keeper starts on and every enemy comes from,
        // how near; anywhere they let the keeper hold, its cannons reach
        // the depot's attackers.
        {"orders that name no side of the depot", 5,
         [](CareerMission& m) { Replace(m.briefing, "THE NORTH SIDE OF THE DEPOT", "THE DEPOT"); },
         "do not name the one side of the depot"},
        {"orders that name two sides", 16, [](CareerMission& m) { m.briefing += " OR ON THE EAST SIDE OF THE DEPOT."; },
         "do not name the one side of the depot"},
        {"orders naming a side the keeper does not start on", 22,
         [](CareerMission& m) { Replace(m.briefing, "THE NORTH SIDE OF", "THE SOUTH SIDE OF"); },
         "the start not on the depot's SOUTH side"},
        {"orders that do not say how near", 10,
         [](CareerMission& m) { Replace(m.briefing, demo::kCareerGuardNearWords, "CLOSE"); }, "how near the depot"},
        {"an enemy coming from beyond the side", 16, [](CareerMission& m) { m.layout.enemyPlaces[0] = {-2300, -600}; },
         "enemy place 0 beyond the depot's NORTH side"},
        {"a keeper the orders let hold out of its cannons' reach", 5,
         [](CareerMission& m) { m.layout.start = {m.layout.depot.x, m.layout.depot.z + 230.0f}; },
         "the keeper's cannons do not reach"},
        {"a depot's side in orders without a depot", 1,
         [](CareerMission& m) { m.briefing += " HOLD ON THE NORTH SIDE OF THE DEPOT."; }, "a depot's side and no depot"},
        {"a depot too far off the keeper to be drawn", 5,
         [](CareerMission& m) { m.layout.start = {m.layout.depot.x, m.layout.depot.z + 160.0f}; },
         "too far off to be drawn"},
        {"a depot straight ahead of the keeper", 16,
         [](CareerMission& m) { m.layout.start = {m.layout.depot.x, m.layout.depot.z + 20.0f}; },
         "behind the keeper in the first view"},
        {"a depot beyond the view's edge", 10,
         [](CareerMission& m) { m.layout.start = {m.layout.depot.x, m.layout.depot.z + 1500.0f}; },
         "outside the first view"},
        {"a way no enemy comes from", 1, [](CareerMission& m) { m.briefing += " IT COMES FROM THE NORTH."; },
         "'NORTH', from where no enemy comes"},
        {"a guard mission's briefing without an enemy's way", 5,
         [](CareerMission& m) { m.briefing.replace(m.briefing.find(" AND THE NORTH-EAST"), 19, ""); },
         "does not say that an enemy comes from the NORTH-EAST"},
    };
    EXPECT_TRUE(demo::CareerTableFaults(demo::CareerMissions()).empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CareerMission> rows = demo::CareerMissions();
        c.breakIt(rows[size_t(c.mission - 1)]);
        const std::vector<std::string> faults = demo::CareerTableFaults(rows);
        EXPECT_TRUE(test::FaultsMention(faults, c.fault)) << (faults.empty() ? std::string("no fault") : faults.front());
    }
    std::vector<CareerMission> short_ = demo::CareerMissions();
    short_.pop_back();
    EXPECT_TRUE(test::FaultsMention(demo::CareerTableFaults(short_), "rows, not 24"));
}

// The mission table names each mission's world and script number: the
// set holds the script there (read by the game's script loader), the
// mission's layers in the world's folder (with the start and the enemies'
// places labelled for the map), and the designs the script names.
TEST(DemoCareerTable, EveryMissionsScriptLayersAndDesignsAreInItsWorld) {
    const auto& files = test::DemoSetFiles();
    test::TempDir dir;
    for (const CareerMission& m : demo::CareerMissions()) {
        SCOPED_TRACE("mission " + std::to_string(m.mission));
        const MissionTableRow& row = MissionTable[m.mission];
        const WorldTableRow& world = WorldTable[row.world];
        const std::string number = std::to_string(row.scriptNumber);
        const std::string script = demo::SetPathOf(world.aiScriptFolder) + "/mission" + number + ".bin";
        ASSERT_TRUE(files.count(script)) << script;
        EXPECT_EQ(files.at(script), demo::CareerMissionScript(m));
        for (const std::string layer : {"/mission", "/point"})
            EXPECT_TRUE(files.count(demo::SetPathOf(world.worldFolder) + layer + number + ".lay"))
                << demo::SetPathOf(world.worldFolder) + layer + number;
        // The world itself: its model list and layers.
        EXPECT_TRUE(files.count(demo::SetPathOf(world.worldFolder) + "/models.txt"));
        EXPECT_TRUE(files.count(demo::SetPathOf(world.worldFolder) + "/world.lay"));
        // The script, as the game reads it.
        dir.Write("mission.bin", files.at(script));
        ASSERT_TRUE(FileSystem::Create(dir.Path()));
        GameFile* file = GameFileSystem()->OpenFile("mission.bin", "rb", __FILE__, __LINE__);
        ASSERT_NE(file, nullptr);
        ScriptImage image;
        float version = 0.0f;
        EXPECT_EQ(ReadScriptImage(file, image, &version), ScriptReadError::None);
        GameFileSystem()->CloseFile(&file);
        FileSystem::Destroy();
        // The designs.
        EXPECT_TRUE(files.count("forts/general/" + demo::CareerPlayerDesignFile(m.mission) + ".for"));
        for (const demo::CareerEnemy& e : m.enemies) {
            EXPECT_TRUE(files.count("forts/general/" + demo::CareerEnemyDesignFile(e.design) + ".for"));
        }
        if (m.ally) {
            EXPECT_TRUE(files.count(std::string("forts/general/") + demo::kCareerDepotDesignFile + ".for"));
        }
        // The film after its win.
        if (!m.movie.empty()) {
            EXPECT_TRUE(files.count("fmv/" + m.movie)) << m.movie;
        }
    }
}

// Every design the career flies passes the fortress design check as it is
// (a design the check changes is replaced by a command unit alone): the
// enemies', the depot's and each mission's own player fortress, at the
// mission's tech level.
class DemoCareerDesigns : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [path, bytes] : test::DemoSetFiles())
            if (path == "gamedata/gamedata.bin" || path.rfind("forts/", 0) == 0) dir_.Write(path, bytes);
        ASSERT_TRUE(FileSystem::Create(dir_.Path()));
        game_ = std::make_unique<test::FortGameFixture>();
        ASSERT_EQ(LoadUnitDataFile(), 0);
        BuildFootprintTables();
        BuildHexDistanceOrder();
    }
    void TearDown() override {
        TheGameSessionState = GameSessionState{};
        game_.reset();
        FreeUnitDataWorldEntries();
        FreeUnitDataStrings();
        FileSystem::Destroy();
    }
    // The check of a design of the set, with what it dropped.
    int Check(const std::string& name, bool player, FortFileImage* image) {
        if (!ReadFortDesign(name.c_str(), image)) return -1;
        return CheckFortDesign(image, 0, 0, player ? 1 : 0);
    }
    test::TempDir dir_;
    std::unique_ptr<test::FortGameFixture> game_;
};

TEST_F(DemoCareerDesigns, EveryDesignPassesTheCheckUnchangedAtItsMissionsTechLevel) {
    for (const CareerMission& m : demo::CareerMissions()) {
        SCOPED_TRACE("mission " + std::to_string(m.mission));
        TheGameSessionState.giveStartTechLevel = 1;
        TheGameSessionState.startTechLevel = demo::CareerUnitAvailability(m.mission);
        std::vector<std::pair<std::string, bool>> designs = {{demo::CareerPlayerDesignFile(m.mission), true}};
        for (const demo::CareerEnemy& e : m.enemies) designs.push_back({demo::CareerEnemyDesignFile(e.design), false});
        if (m.ally) designs.push_back({demo::kCareerDepotDesignFile, false});
        // The forge's design of the mission that fits the keeper with its
        // battery.
        if (m.mission == demo::kCareerBatteryMission)
            designs.push_back({demo::CareerForgeDesignFile(m.mission), true});
        for (const auto& [name, player] : designs) {
            auto image = std::make_unique<FortFileImage>();
            ASSERT_TRUE(ReadFortDesign(name.c_str(), image.get())) << name;
            auto rows = [](const FortFileImage& i) {
                std::string r;
                for (const FortFileUnit& u : i.units)
                    r += std::to_string(u.typeIndex) + "@" + std::to_string(u.x) + "," + std::to_string(u.y) + " ";
                return r;
            };
            const std::string before = rows(*image);
            EXPECT_EQ(Check(name, player, image.get()), 0) << name << " was changed by the check";
            EXPECT_EQ(rows(*image), before) << name;
        }
        // The player's fortress carries the units the building goals
        // before it asked for.
        auto image = std::make_unique<FortFileImage>();
        ASSERT_EQ(Check(demo::CareerPlayerDesignFile(m.mission), true, image.get()), 0);
        for (int cls : {1, 2, 4}) {
            int n = 0;
            for (const FortFileUnit& u : image->units)
                if (const UnitType* t = UnitTypeAt(u.typeIndex); t && (t->category & 7) == cls) ++n;
            EXPECT_EQ(n, demo::CareerPlayerUnitsOfClass(m.mission, cls)) << "class " << cls;
        }
    }
}

// Each mission's pages: the record of every row of the mission table
// (0..24) lies inside scrub.bin and every page program reads to its end;
// the pictures are cart.blk's, the words fit a line.
TEST(DemoCareerPages, EveryMissionsPagesLieInsideTheFileAndRead) {
    const std::vector<uint8_t>& scrub = test::DemoSetFiles().at("rdata/scrub.bin");
    for (int mission = 0; mission <= demo::kCareerMissionCount; ++mission) {
        SCOPED_TRACE("mission " + std::to_string(mission));
        CareerRecord record;
        std::string error;
        ASSERT_TRUE(ReadCareerRecord(scrub.data(), scrub.size(), mission, &record, &error)) << error;
        EXPECT_EQ(record.pageCount, mission == 0 ? 1u : 3u);
        std::string words;
        for (uint32_t start : record.pageStarts) {
            std::vector<PageCommand> commands;
            ASSERT_TRUE(ReadPageProgram(scrub.data(), scrub.size(), start, &commands, &error)) << error;
            ASSERT_FALSE(commands.empty());
            EXPECT_EQ(commands.back().code, kPageEnd);
            for (const PageCommand& c : commands) {
                if (c.code == kPageText) words += c.text + " ";
                if (c.code == kPagePicture) {
                    EXPECT_TRUE(c.values[0] == 40 || c.values[0] == 41) << c.values[0];
                }
                if (c.code == kPageNarration) {
                    EXPECT_LE(c.text.size(), size_t(kMaxNarrationName));
                    EXPECT_TRUE(test::DemoSetFiles().count("sound/career/" + c.text)) << c.text;
                }
            }
        }
        if (mission == 0) continue;
        // The orders name the mission and what it asks.
        const CareerMission& m = demo::CareerMissionOf(mission);
        EXPECT_NE(words.find("MISSION " + std::to_string(mission) + ": " + m.title), std::string::npos) << words;
        for (const CareerGoal& g : m.goals)
            EXPECT_NE(words.find(demo::CareerGoalWords(g, m)), std::string::npos) << demo::CareerGoalWords(g, m);
        // A restart opens the first mission's pages: they say that a saved
        // game is the way back, by the start menu's own row and the options'
        // own button.
        if (mission == 1) {
            EXPECT_NE(words.find(test::kDataStartRows[2]), std::string::npos) << words;
            EXPECT_NE(words.find("SAVE GAME"), std::string::npos) << words;
        }
    }
    // The table's end: no record for a 25th mission.
    CareerRecord record;
    std::string error;
    EXPECT_FALSE(ReadCareerRecord(scrub.data(), scrub.size(), demo::kCareerMissionCount + 1, &record, &error) &&
                 record.pageCount > 0);
}

// The unit availability grows: each world's first mission offers more
// kinds of unit than the mission before, no mission fewer, and the last
// offers every kind the set builds.
TEST(DemoCareerTable, TheUnitsOfferedGrowMissionByMission) {
    int before = 0, grew = 0;
    for (int mission = 1; mission <= demo::kCareerMissionCount; ++mission) {
        int offered = 0;
        for (int row = 0; row < 30; ++row)
            if ((row < 8 || row > 12) && demo::CareerRowTechLevel(row) < demo::CareerUnitAvailability(mission))
                ++offered;
        EXPECT_GE(offered, before) << mission;
        if (offered > before && mission > 1) ++grew;
        EXPECT_EQ(int(demo::CareerNewUnits(mission).size()), mission == 1 ? 0 : offered - before) << mission;
        before = offered;
    }
    EXPECT_EQ(before, 25) << "the last mission offers every buildable row";
    EXPECT_GE(grew, 8) << "new kinds come again and again";
}

}  // namespace
}  // namespace velmora
