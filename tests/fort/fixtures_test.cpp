// The shared fixtures keep the rules the game code relies on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/unit_data.h"
#include "host/system/message_box.h"
#include "render/exec/exec_mesh.h"
#include "render/model/model_records.h"
#include "render/model/model_slots.h"
#include "support/fort/model_folder.h"
#include "support/fort/fort_tuning_fixture.h"

namespace velmora {
namespace {

// Other tests index these tables by row and take a command unit's class from its row number, so
// the two must stay equal.
TEST(FortFixtures, SmallUnitTableFollowsTheUnitRules) {
    test::InstallSmallUnitTable();
    test::InstallSmallProjTable();
    for (int row = test::kTestUnitCommand8; row <= test::kTestUnitCommand12; ++row) {
        const UnitType& t = *UnitTypeAt(row);
        EXPECT_EQ(t.unitClass, row);  // command units are classes 8..12
        EXPECT_GT(t.typeParams[0], 0.0f);
        // Each command class must have a larger first parameter than the one before, or a
        // downgrade would not shrink anything. Row 8 is the smallest and has no command row to
        // compare with.
        if (row > test::kTestUnitCommand8) {
            EXPECT_GT(t.typeParams[0], UnitTypeAt(row - 1)->typeParams[0]);
        }
    }
    EXPECT_EQ(UnitTypeAt(test::kTestUnitSmall)->bodyFootprint, test::kTestSmallUnitFootprint);
    EXPECT_EQ(UnitTypeAt(test::kTestUnitLarge)->bodyFootprint, test::kTestLargeUnitFootprint);
    EXPECT_EQ(UnitTypeAt(test::kTestUnitShield)->unitClass, 6);
    const int weapon = UnitTypeAt(test::kTestUnitWeapon)->weaponProjType;
    // Asserted before use, since the next line takes this value as a row of the projectile table.
    ASSERT_GT(weapon, 0);
    EXPECT_GT(ProjTypeAt(weapon)->damage, 0.0f);
    // The three loss-sound variants are all represented.
    EXPECT_GT(UnitTypeAt(test::kTestUnitWeapon)->techLevel, 6.0f);
    EXPECT_GT(UnitTypeAt(test::kTestUnitLarge)->techLevel, 3.0f);
    EXPECT_LE(UnitTypeAt(test::kTestUnitSmall)->techLevel, 3.0f);
    // Each projectile type stores its own row, so code holding only the type can find its place in
    // the table.
    for (int row = 0; row < kProjTypeCount; ++row) EXPECT_EQ(ProjTypeAt(row)->index, row);
    // The mask keeps four group bits, and the comparison demands that 0x10000 is the only one of
    // them set.
    EXPECT_EQ(ProjTypeAt(test::kTestProjCrystal)->groupFlags & 0xF0000u, 0x10000u);
    // The debris projectile names a row of the unit table, and the unit in that row must be
    // buildable.
    const int placed = ProjTypeAt(test::kTestProjDebris)->effectUnitType;
    EXPECT_EQ(UnitTypeAt(placed)->buildable, 1);
    // The table's empty models are ours to free (the game fixture does it
    // for the tests that use it): left in the table, they are lost as soon
    // as a later test in the same run clears it, as the model folder does.
    FreeModelTable(UnitModelTable, kUnitModelCount);
}

// Writes three known shapes to model files, loads them by name and compares the vertex and
// triangle counts with the descriptions they were written from.
TEST(FortFixtures, ModelsLoadedByNameReadTheWritersShapes) {
    test::TestModelFolder folder;
    ASSERT_TRUE(folder.Ready());
    const ModelDesc shapes[] = {CubeModel(), PyramidModel(), TwoPeaksModel()};
    const char* names[] = {"cube", "pyramid", "peaks"};
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(folder.Add(names[i], shapes[i]));
    // Four entries for three models: the last stays empty for the load that has to fail.
    Model* table[4] = {};
    for (int i = 0; i < 3; ++i) {
        Model* model = LoadUnitModel((std::string(names[i]) + ".unt").c_str(), i, table, 4, 1, kModelKindTag, 0);
        ASSERT_NE(model, nullptr) << names[i];
        ASSERT_EQ(model->SlotCount(), 1u) << names[i];
        ASSERT_EQ(model->recordCounts[0], 1u) << names[i];
        const ModelRecordDesc& record = shapes[i].slots[0].object->records[0];
        ExecuteBufferHandle& handle = model->recordLists[0][0].handle;
        ExecMesh vertices;
        vertices.Attach(handle.buffer);
        EXPECT_EQ(vertices.VertexCount(), record.vertices.size()) << names[i];
        ExecMesh triangles;
        EXPECT_EQ(triangles.BuildTriangleList(handle.buffer), 1) << names[i];
        EXPECT_EQ(triangles.TriangleCount(), record.Triangles()) << names[i];
        float last[3] = {};
        // The last vertex sits at count - 1. Reading its height back shows that the data is right
        // up to the end of the buffer, not only the count.
        ASSERT_EQ(vertices.GetVertexPosition(int32_t(record.vertices.size()) - 1, last), 1);
        EXPECT_FLOAT_EQ(last[1], record.vertices.back().y) << names[i];
    }
    // A name without a file loads nothing.
    static std::vector<std::string> reports;
    reports.clear();
    // The lambda captures nothing; it can reach the list because that is static. Being static, the
    // list also outlives the test body, hence the clear before use.
    SetHeadlessMessageBoxAnswerer([](const char* text, const char*, uint32_t) {
        reports.push_back(text);
        return 1;
    });
    EXPECT_EQ(LoadUnitModel("unknown.unt", 3, table, 4, 1, kModelKindTag, 0), nullptr);
    EXPECT_EQ(table[3], nullptr);
    ASSERT_EQ(reports.size(), 1u);
    // Finding the text at position 0 makes this a test of how the message starts, so whatever
    // follows may vary.
    EXPECT_EQ(reports[0].rfind("Unable to open model", 0), 0u);
    // Takes the answerer out again, so that message boxes in later tests do not end up in this
    // test's list.
    SetHeadlessMessageBoxAnswerer(nullptr);
    FreeModelTable(table, 4);
}

TEST(FortFixtures, MovingObjectModelsLoadOnFirstUseByKind) {
    test::TestModelFolder folder;
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(folder.Add("spark", PyramidModel()));
    static std::vector<std::string> reports;
    reports.clear();
    SetHeadlessMessageBoxAnswerer([](const char* text, const char*, uint32_t) {
        reports.push_back(text);
        return 1;
    });
    // Gives slot 21 its file name. The lookups below return one and the same model pointer, so a
    // second lookup does not load a second copy.
    SetModelTableEntry(EffectModelBank, "spark.unt", 21, EffectModelTable, kEffectModelCount, 1, kModelKindTag, 0);
    Model* first = GetModelRef(21);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->SlotCount(), 1u);
    EXPECT_EQ(GetModelRef(21), first);  // loaded once
    // The count is one past the last valid index. It yields null without a message, unlike the
    // unnamed slot 22 inside the table, which is reported.
    EXPECT_EQ(GetModelRef(kEffectModelCount), nullptr);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(GetModelRef(22), nullptr);  // a slot without a name
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind("Unable to load unit 22\n", 0), 0u);
    SetHeadlessMessageBoxAnswerer(nullptr);
    FreeModelTable(EffectModelTable, kEffectModelCount);
    // Freeing the model table leaves the name in the bank, so the entry is cleared separately;
    // otherwise a later test could still find slot 21 named.
    EffectModelBank[21] = ModelSlot{};
}

}  // namespace
}  // namespace velmora
