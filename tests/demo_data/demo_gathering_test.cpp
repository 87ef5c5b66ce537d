// The demo's gathering rows, read back through the game's own loaders, obey
// the rules gathering runs by: every deposit line of a valley's model list names
// a world entry that makes the hill a deposit (hit points and salvage, a
// debris class of the table), the placed hills stand at their kind's size
// and shed along an axis that points up, the ground drill is a placeable unit that can reach, work and
// take, the resource pieces carry their resource and can be caught, and
// units leave salvage.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <strings.h>
#include <string>
#include <vector>

#include "demo_arms.h"
#include "demo_data_set.h"
#include "demo_deposits.h"
#include "demo_data/demo_game_data_fixture.h"
#include "demo_gathering.h"
#include "fort/fort.h"
#include "fort/fort_file.h"
#include "game/fort_tuning.h"
#include "game/proj_type.h"
#include "game/unit_data.h"
#include "game/world_entry.h"
#include "platform/file/file_system.h"
#include "render/math/matrix_builders.h"
#include "support/temp_dir.h"
#include "unit/structure_health.h"
#include "world/layer_file.h"
#include "world/world_model.h"

namespace velmora {
namespace {

constexpr uint32_t kGatheringResourceBits = 0x70000;
constexpr uint32_t kGatheringPieceCollides = 0x1, kGatheringPieceFortChecks = 0x1000;
// How far above the drill a deposit sheds (along its third axis).
constexpr float kGatheringShedHeight = 15.0f;

bool GatheringEndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

class DemoGatheringRulesTest : public test::DemoGameDataTest {
protected:
    static const WorldEntry* EntryNamed(const std::string& name) {
        for (int i = 0; i < WorldEntryCount(); ++i)
            if (const WorldEntry* e = WorldEntryAt(i); e && strcasecmp(WorldEntryName(*e), name.c_str()) == 0) return e;
        return nullptr;
    }
};

TEST_F(DemoGatheringRulesTest, EveryDepositHillOfEveryValleyIsADepositThatShedsAlongAnAxisPointingUp) {
    int oreLines = 0, hills = 0;
    for (const demo::DemoFile& f : demo::ComposeDemoFiles()) {
        if (GatheringEndsWith(f.path, "/models.txt")) {
            std::istringstream lines(std::string(f.bytes.begin(), f.bytes.end()));
            for (std::string line; std::getline(lines, line);) {
                std::istringstream words(line);
                std::string keyword, file, type, entry;
                words >> keyword >> file >> type >> entry;
                if (strcasecmp(keyword.c_str(), "ore") != 0) continue;
                ++oreLines;
                SCOPED_TRACE(f.path);
                ASSERT_FALSE(entry.empty()) << "an ore line without a world entry makes a dead hill";
                const WorldEntry* e = EntryNamed(entry);
                ASSERT_NE(e, nullptr) << entry;
                EXPECT_GT(e->hitPoints, 0.0f);
                EXPECT_GT(e->typeParams[kDepositSalvageParam], 0.0f);
                const float debrisClass = e->typeParams[kDepositDebrisClassParam];
                EXPECT_GE(debrisClass, 0.0f);
                EXPECT_LT(debrisClass, float(kSalvageClassCount));
                EXPECT_EQ(debrisClass, std::floor(debrisClass));
                // It wears itself down now and then while a fortress is
                // near, never every frame and never by more than it holds.
                EXPECT_GE(e->typeParams[kDepositSelfDamageIntervalParam], 1000.0f);
                EXPECT_LT(e->typeParams[kDepositSelfDamageAmountParam], 0.05f * e->hitPoints);
            }
        }
        if (!GatheringEndsWith(f.path, "/world.lay")) continue;
        InitWorld();
        ModelTypeCount = 0;
        ASSERT_EQ(ReadLayerBytes("world", 0, f.bytes.data(), f.bytes.size()), 1);
        for (const WorldObject* o = WorldLayers[0].objects; o; o = o->next) {
            const demo::DemoDepositKind* kind = nullptr;
            for (const demo::DemoDepositKind& k : demo::DemoDepositKinds())
                if (std::strcmp(ModelTypes[o->modelType].name, k.typeName) == 0) kind = &k;
            if (!kind) continue;
            ++hills;
            // Drawn at its kind's size, which the drill works.
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_FLOAT_EQ(o->scale[axis], kind->scale)
                    << kind->typeName << " at " << o->position[0] << ", " << o->position[2];
            Matrix4 m;
            BuildScaledMatrixXYZ(o->position, o->rotation, o->scale, &m);
            const float length = std::sqrt(m[8] * m[8] + m[9] * m[9] + m[10] * m[10]);
            ASSERT_GT(length, 0.0f);
            EXPECT_NEAR(m[9] / length, 1.0f, 1e-3f) << "the hill at " << o->position[0] << ", " << o->position[2];
        }
        FreeWorld();
        ModelTypeCount = 0;
    }
    EXPECT_GT(oreLines, 0);
    EXPECT_GT(hills, 0);
}

TEST_F(DemoGatheringRulesTest, TheGroundDrillIsAPlaceableUnitThatReachesWorksAndTakes) {
    const UnitType& t = *UnitTypeAt(demo::kDemoDrillRow);
    EXPECT_NE(std::string(UnitTypeName(t, 0)).find("DRILL"), std::string::npos) << UnitTypeName(t, 0);
    // Offered to a player's fortress at the first tech level.
    EXPECT_EQ(t.buildable, 1);
    EXPECT_LT(t.techLevel, 1.0f);
    EXPECT_TRUE(demo::kDemoDrillRow < kCommandTypeFirst || demo::kDemoDrillRow > kCommandTypeLast);
    EXPECT_FALSE(demo::IsDemoGunRow(demo::kDemoDrillRow));
    EXPECT_FALSE(demo::IsDemoGeneratorRow(demo::kDemoDrillRow));
    EXPECT_EQ(t.weaponProjType, 0);
    // Its actions start when it is built, and one of them is the drill.
    EXPECT_EQ(t.buildHook, 1);
    int drills = 0;
    for (const UnitType::FamilyBEntry& b : t.familyB) drills += b.action == 14 ? 1 : 0;
    EXPECT_EQ(drills, 1);
    // The arm is down before the tool can work (reach at least twice the
    // tool length); it works on a hill a fortress hovers over.
    const float reach = t.typeParams[0], tool = t.typeParams[1], perTick = t.typeParams[2];
    EXPECT_GE(reach, 2.0f * tool);
    EXPECT_GT(tool, kGatheringShedHeight * 0.5f);
    // A charge lasts for many working ticks, and it takes something.
    EXPECT_GT(perTick, 0.0f);
    EXPECT_GE(t.energyCapacity[0] / perTick, 50.0f);
    EXPECT_GT(t.chargeRate[0], 0.0f);
    EXPECT_GT(t.TypeParamBits(3), 0u);
}

TEST_F(DemoGatheringRulesTest, ResourcePiecesCarryTheirResourceAndFallSlowlyEnoughToBeCaught) {
    const uint32_t bits[3] = {0x10000, 0x20000, 0x40000};
    for (int i = 0; i < demo::kDemoResourceRowCount; ++i) {
        const ProjType& p = *ProjTypeAt(demo::kDemoResourceFirstRow + i);
        SCOPED_TRACE(testing::Message() << "row " << demo::kDemoResourceFirstRow + i);
        EXPECT_EQ(p.groupFlags & kGatheringResourceBits, bits[i / 4]);
        EXPECT_EQ(p.objectFlags & (kGatheringPieceCollides | kGatheringPieceFortChecks), kGatheringPieceCollides | kGatheringPieceFortChecks);
        // It falls, and from where a deposit sheds above a drill it reaches
        // the deck slower than a fortress can catch.
        EXPECT_GT(p.gravity, 0.0f);
        EXPECT_LT(2.0f * p.gravity * (kGatheringShedHeight + 2.0f), kFortPickupSpeedLimit);
        EXPECT_GT(p.lifetime, 0);
    }
}

TEST_F(DemoGatheringRulesTest, EveryUnitButTheCommandUnitsLeavesSalvage) {
    for (int row = 0; row < kUnitTypeCount; ++row) {
        const UnitType& t = *UnitTypeAt(row);
        const float sum = t.salvage[0] + t.salvage[1] + t.salvage[2];
        for (float s : t.salvage) EXPECT_GE(s, 0.0f) << row;
        if (row >= kCommandTypeFirst && row <= kCommandTypeLast) EXPECT_EQ(sum, 0.0f) << row;
        else EXPECT_GT(sum, 0.0f) << row;
    }
}

}  // namespace
}  // namespace velmora
