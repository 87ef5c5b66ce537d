// End to end through the game session: units are placed on a fortress,
// one of them fires, and the fortress is reset by the frame; the shot flies
// on in the world, detached from the fortress and its unit.
#include <gtest/gtest.h>

#include "fort/fort.h"
#include "fort/fort_file.h"
#include "app/game_session.h"
#include "game/hex_cells.h"
#include "game/proj_type.h"
#include "game/session_fixture.h"
#include "game/simulation_frame.h"
#include "game/unit_data.h"
#include "platform/base/game_random.h"
#include "support/fort/ascii_fort.h"
#include "support/fort/fort_design_files.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/footprint.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace velmora {
namespace {

using test::SessionTest;

int ListLength(const MovingObjectList& list) {
    int n = 0;
    for (MovingObject* o = list.head; o; o = o->next) ++n;
    return n;
}

TEST_F(SessionTest, AUnitsShotOutlivesItsFortress) {
    GameSrand(4321);
    ASSERT_EQ(StartGameSession(0), 1);
    test::SetRoundNumberTuning();
    test::InstallSmallUnitTable();
    test::InstallSmallProjTable();
    ASSERT_EQ(ListLength(FreeObjects[kProjectilePool]), 200);

    test::FortDesign design;
    design.name = "battery";
    ASSERT_TRUE(test::FortDesignFromAscii(&design,
                                          {" . o o o . .",
                                           ". o o o o o",
                                           " . o o o . ."},
                                          14, 15));
    test::RegisterFortDesign(&design);
    FortSpec spec;
    spec.designName = "battery";
    spec.x = 400.0f;
    spec.z = -250.0f;
    spec.heading = 0.7f;
    spec.flags = kFortPresent | kFortDrawn | kFortMayBuildHexes | 0x800;
    spec.ownId = 1;
    Fort* fort = TheFortFreeList.first;
    ASSERT_NE(fort, nullptr);
    ASSERT_EQ(fort->InitFortFromSpec(spec, 0, 0), 1);
    fort->crystal = fort->ore = fort->rock = 20.0f;
    fort->effectiveFlags |= 0x800;

    // Placed where the placement test allows, as the builder does.
    const HexPos cells[] = {{17, 16}, {18, 16}};
    std::vector<FortUnit*> units;
    for (const HexPos& at : cells) {
        const UnitType* type = UnitTypeAt(test::kTestUnitSmall);
        ASSERT_EQ(TestUnitPlacement(fort, &at, 0, type, 0, 0), 1) << at.x;
        auto* unit = new FortUnit;
        ASSERT_EQ(BuildFortUnit(unit, fort, fort, &at, 0, type, 1, nullptr), 1);
        units.push_back(unit);
    }
    // The two placed units and the command unit every design carries.
    ASSERT_EQ(fort->units->count, 3);
    ASSERT_NE(fort->commandUnit, nullptr);
    ASSERT_NE(fort->unitGroups, nullptr);

    // The first unit fires at a point on its fortress.
    units[0]->primaryTarget = TargetRef{kTargetFortPoint, fort, 2.0f, 0.0f, 1.0f};
    const float muzzle[3] = {410.0f, 8.0f, -240.0f};
    MovingObject* shot =
        MovingObject::LaunchFromUnit(&FreeObjects[kProjectilePool], ProjTypeAt(test::kTestProjShell), units[0], muzzle);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->firingFort, fort);
    EXPECT_EQ(shot->launcher.reference, units[0]);
    EXPECT_EQ(shot->lifetime, 100);
    float targetWorld[3] = {2.0f, 0.0f, 1.0f};
    fort->LocalToWorld(targetWorld);

    clock_.Advance(64);
    SimulationFrame(0);
    ASSERT_EQ(ListLength(ActiveObjects[kProjectilePool]), 1);

    // The frame resets the fortress.
    fort->pendingRemoval = 1;
    clock_.Advance(64);
    SimulationFrame(0);
    EXPECT_EQ(TheFortList.first, nullptr);
    bool flying = false;
    for (MovingObject* o = ActiveObjects[kProjectilePool].head; o; o = o->next) flying |= o == shot;
    ASSERT_TRUE(flying);
    EXPECT_EQ(shot->dead, 0u);
    EXPECT_EQ(shot->firingFort, nullptr);
    EXPECT_EQ(shot->launchingFort, nullptr);
    EXPECT_EQ(shot->launcher.kind, kTargetWorldPoint);
    EXPECT_EQ(shot->target.kind, kTargetWorldPoint);
    EXPECT_NEAR(shot->target.x, targetWorld[0], 1e-3f);
    EXPECT_NEAR(shot->target.z, targetWorld[2], 1e-3f);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(shot->position[i], muzzle[i]);
    EXPECT_EQ(fort->units->count, 0);
    for (FortUnit* u : fort->occupancy) EXPECT_EQ(u, nullptr);
    test::ClearFortDesigns();
}

}  // namespace
}  // namespace velmora
