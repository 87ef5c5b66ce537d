// Loading a world from its models.txt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/front_end_state.h"
#include "game/game_choices.h"
#include "game/unit_data.h"
#include "host/system/message_box.h"
#include "platform/file/file_system.h"
#include "render/material/ground_materials.h"
#include "render/material/ground_textures.h"
#include "render/model/model_records.h"
#include "render/model/model_slots.h"
#include "support/fort/model_folder.h"
#include "support/model_file_writer.h"
#include "support/gamedata_writer.h"
#include "support/layer_file_writer.h"
#include "support/models_txt_writer.h"
#include "support/numbered_name.h"
#include "support/temp_dir.h"
#include "world/world_loading.h"
#include "world/world_model.h"

namespace velmora {
namespace {

using test::ModelsTxtLine;
using test::RawLine;

constexpr const char* kTestWorld = ".\\worlds\\test";

class WorldLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder brings the file layer and a display whose device the
        // models load onto.
        ASSERT_TRUE(folder_.Ready());
        // World entries "Tower" (1) and "Silo" (2) after an unnamed one.
        test::GameDataWriter data;
        data.AddWorld(data.AddString("Nothing"));
        data.AddWorld(data.AddString("Tower"));
        data.AddWorld(data.AddString("Silo"));
        data.WriteTo(dir_.Path());
        ASSERT_EQ(LoadUnitDataFile(), 0);
        SetHeadlessMessageBoxAnswerer([this](const char* text, const char*, uint32_t) {
            reports.push_back(text);
            return 1;
        });
        InitWorld();
        WorldDirectory = kTestWorld;
        CurrentMission = 3;
        SetupGameFlag = 0;
        NetworkGameFlag = 0;
    }
    void TearDown() override {
        FreeWorld();
        FreeModelTable(WorldModelTable, kWorldModelCount);
        for (ModelSlot& s : WorldModelBank) s = ModelSlot{};
        ModelTypeCount = 0;
        SetHeadlessMessageBoxAnswerer(nullptr);
        FreeUnitDataWorldEntries();
        FreeUnitDataStrings();
    }
    // Writes models.txt and a pyramid model file for every name in `models`.
    void WriteWorld(const std::vector<ModelsTxtLine>& lines, const std::vector<std::string>& models) {
        dir_.Write("worlds/test/models.txt", test::WriteModelsTxt(lines));
        std::vector<uint8_t> pyramid;
        ASSERT_TRUE(WriteUnt(PyramidModel(), &pyramid));
        for (const std::string& m : models) dir_.Write("worlds/test/" + m + ".UNT", pyramid);
    }
    void Load() {
        const char* folders[] = {kTestWorld, nullptr};
        LoadWorld(folders);
    }
    test::TestModelFolder folder_;
    const test::TempDir& dir_ = folder_.Dir();
    // The report box's texts (each ends with the box's line end).
    std::vector<std::string> reports;
};

TEST_F(WorldLoadingTest, LineTable) {
    WriteWorld({RawLine("/ a comment line naming terrain rock Rock"),
                RawLine("ab"),
                RawLine("terrain rock"),                       // two words
                {"tree", "rock", "Tree", ""},                  // no such keyword
                {"terrain", "rock", "Rock", ""},
                {"MOUNTAIN", "peak", "Peak", "tower"},         // keywords and entries without case
                {"terrain", "gone", "Gone", ""},               // its model is nowhere
                {"ground", "floor", "dirt", ""},               // no type, no slot used
                {"silo", "tower", "Rock", "nosuch"},           // a second "Rock"
                {"building", "tower", "AVeryLongTypeNameIndeed", "Silo"}},
               {"rock", "peak", "floor", "tower"});
    Load();
    EXPECT_TRUE(reports.empty());
    ASSERT_EQ(ModelTypeCount, 4);
    struct Row {
        const char* name;
        ModelCategory category;
        uint32_t tag;
        uint32_t entry;
    } rows[] = {
        {"Rock", kCategoryTerrain, ModelTag('T', 'F'), 0},
        {"Peak", kCategoryMountain, ModelTag('M', 'F'), 1},
        {"Rock", kCategorySilo, ModelTag('B', 'F'), 0},
        {"AVeryLongTypeNa", kCategoryBuilding, ModelTag('B', 'F'), 2},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(ModelTypes[i].name, rows[i].name);
        EXPECT_EQ(ModelTypes[i].category, rows[i].category);
        EXPECT_EQ(ModelTypes[i].tag, rows[i].tag);
        EXPECT_EQ(ModelTypes[i].worldEntry, rows[i].entry);
        EXPECT_EQ(ModelTypePointers[i], &ModelTypes[i]);
        ASSERT_NE(WorldModelTable[i], nullptr);
    }
    EXPECT_EQ(ModelTypePointers[4], nullptr);
    EXPECT_EQ(ModelTag('T', 'F'), 0x4654u);
    // The ground: its folder and its instance.
    EXPECT_EQ(GroundDirectory, std::string(kTestWorld) + "\\dirt");
    ASSERT_EQ(GroundInstancePointer, &GroundInstance);
    ASSERT_NE(GroundInstance.model, nullptr);
    EXPECT_FLOAT_EQ(GroundInstance.groundRadiusSq, 9000000.0f);
    // The banks: structures hold the silo and the building, mountains the peak.
    ASSERT_NE(StructureBank, nullptr);
    EXPECT_EQ(StructureBank->Count(), 1);  // both are the same model file
    EXPECT_EQ(MountainBank->Count(), 1);
    EXPECT_EQ(LedgeBank->Count(), 0);
}

TEST_F(WorldLoadingTest, TheHundredAndFirstModelLineIsReportedAndTheRestIgnored) {
    std::vector<ModelsTxtLine> lines;
    for (int i = 0; i < 100; ++i) lines.push_back({"terrain", "rock", test::NumberedName("T", i), ""});
    lines.push_back({"terrain", "rock", "Extra", ""});
    lines.push_back({"terrain", "rock", "Later", ""});
    WriteWorld(lines, {"rock"});
    Load();
    EXPECT_EQ(ModelTypeCount, 100);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "All the terrain is loaded--data for terrain rock Extra\r\n can't be loaded.\r\n");
}

TEST_F(WorldLoadingTest, AGroundLineAfterAFullTableIsReportedToo) {
    std::vector<ModelsTxtLine> lines;
    for (int i = 0; i < 100; ++i) lines.push_back({"terrain", "rock", test::NumberedName("T", i), ""});
    lines.push_back({"ground", "rock", "dirt", ""});
    WriteWorld(lines, {"rock"});
    Load();
    EXPECT_EQ(ModelTypeCount, 100);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(GroundInstancePointer, nullptr);
}

TEST_F(WorldLoadingTest, AMissingModelListIsReportedAndNothingLoads) {
    Load();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "Couldn't find world model file .\\worlds\\test\\models.txt\r\n");
    EXPECT_EQ(StructureBank, nullptr);
}

TEST_F(WorldLoadingTest, LayerNamesFollowTheGameMode) {
    EXPECT_EQ(MissionLayerName(3), "mission3");
    EXPECT_EQ(PointLayerName(3), "point3");
    SetupGameFlag = 1;
    EXPECT_EQ(MissionLayerName(7), "single7");
    EXPECT_EQ(PointLayerName(7), "psingle7");
    SetupGameFlag = 0;
    NetworkGameFlag = 1;
    EXPECT_EQ(MissionLayerName(2), "multi2");
    EXPECT_EQ(PointLayerName(2), "pmulti2");
    NetworkGameFlag = 0;
}

// A career mission's place in the career and its number within its world
// differ (career mission 3 is its world's mission 2 here): the world load
// takes the mission's own layers, numbered as its script is, in each game
// mode. Layers of the career number lie beside them as decoys.
TEST_F(WorldLoadingTest, TheMissionsLayersAreThoseOfItsNumberWithinItsWorld) {
    struct Case {
        int setup, network;
        const char* mission;
        const char* point;
    } const cases[] = {{0, 0, "mission", "point"}, {1, 0, "single", "psingle"}, {0, 1, "multi", "pmulti"}};
    WriteWorld({{"nav", "mark", "Mark", ""}}, {"mark"});
    auto layer = [](const std::string& label) {
        test::LayerObjectSpec o;
        o.position[0] = 300.0f;
        o.position[2] = -200.0f;
        o.label = label;
        return test::LayerFileWriter().Objects({o}).Names({"Mark"}).End().Bytes();
    };
    for (const Case& c : cases)
        for (const int number : {2, 3})
            for (const char* kind : {c.mission, c.point})
                dir_.Write("worlds/test/" + std::string(kind) + std::to_string(number) + ".LAY",
                           layer(std::string(kind) + std::to_string(number)));
    CurrentMission = 3;
    MissionScriptNumber = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mission);
        SetupGameFlag = c.setup;
        NetworkGameFlag = c.network;
        Load();
        for (const auto& [index, kind] : {std::pair{kLayerMission, c.mission}, std::pair{kLayerPoints, c.point}}) {
            const WorldObject* o = WorldLayers[index].objects;
            ASSERT_NE(o, nullptr) << kind;
            EXPECT_STREQ(o->label, (std::string(kind) + "2").c_str());
            EXPECT_EQ(o->next, nullptr);
        }
    }
    SetupGameFlag = NetworkGameFlag = 0;
    MissionScriptNumber = 0;
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(WorldLoadingTest, ASlotWithoutAFileIsReported) {
    ModelSlot slot;
    slot.table = WorldModelTable;
    slot.tableSize = kWorldModelCount;
    slot.slotIndex = 7;
    Model** ref = GetModelRef(&slot);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(*ref, nullptr);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "Unable to load unit 7\n\r\n");
}

// A game's end frees its world, the ground's materials with it: the next
// game's world (here one without a ground) finds the ground drawer holding
// nothing of the last one's ground, neither its device and handles, freed
// with that game, nor its colour.
TEST_F(WorldLoadingTest, TheNextWorldFindsNothingOfTheLastOnesGround) {
    WriteWorld({{"terrain", "rock", "Rock", ""}, {"ground", "floor", "dirt", ""}}, {"rock", "floor"});
    Load();
    ASSERT_TRUE(reports.empty()) << reports[0];
    ASSERT_EQ(GroundInstancePointer, &GroundInstance);
    ASSERT_NE(GroundTextures.device, nullptr) << "the ground's load handed its materials over";
    ASSERT_NE(GroundPatchColour(0), 0xFFFFFFFFu) << "an untextured ground takes its model's colour";

    // The end of the game, as the session's teardown frees the world and
    // its models.
    FreeWorld();
    FreeModelTable(WorldModelTable, kWorldModelCount);
    for (ModelSlot& slot : WorldModelBank) slot = ModelSlot{};

    WriteWorld({{"terrain", "rock", "Rock", ""}}, {"rock"});
    Load();
    EXPECT_TRUE(reports.empty()) << reports[0];
    ASSERT_EQ(ModelTypeCount, 1);
    EXPECT_EQ(GroundInstancePointer, nullptr);
    EXPECT_EQ(GroundTextures.device, nullptr);
    EXPECT_EQ(GroundTextures.direct3D, nullptr);
    for (int i = 0; i < kGroundMaterialSlotCount; ++i) {
        EXPECT_EQ(GroundTextures.materials[i], 0u) << i;
        EXPECT_EQ(GroundTextures.textures[i], 0u) << i;
        EXPECT_EQ(GroundMaterialSlots[i].record, nullptr) << i;
        EXPECT_EQ(GroundPatchColour(i), 0xFFFFFFFFu) << "mode " << i;
    }
}

TEST_F(WorldLoadingTest, ModelsTakeTheirGeometryFromTheirModelFiles) {
    WriteWorld({{"mountain", "peak", "Peak", ""}}, {"peak"});
    Load();
    ASSERT_EQ(ModelTypeCount, 1);
    ASSERT_NE(WorldModelTable[0], nullptr);
    EXPECT_NE(WorldModelTable[0]->recordLists, nullptr);
}

}  // namespace
}  // namespace velmora
