// The quake effect of a unit: every present hex of its fortress takes the
// damage, except hexes under units of class 107, and only within the
// fortress's unit walk.
#include <gtest/gtest.h>

#include "fort/fort.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/fort_unit.h"
#include "unit/unit_signals.h"

namespace velmora {
namespace {

TEST(QuakeEffect, DamagesEveryPresentHexOnceInsideTheWalk) {
    test::FortGameFixture game;
    Fort* fort = game.BringIntoPlay({"o o o o o"}, 14, 16);
    ASSERT_NE(fort, nullptr);
    UnitTypeAt(test::kTestUnitSmall)->armour[0] = 1.0f;  // hits of kind 1 count in full
    UnitType& proof = *UnitTypeAt(15);
    proof = *UnitTypeAt(test::kTestUnitSmall);
    proof.unitClass = 107;
    auto build = [&](int row, HexPos at) {
        auto* u = new FortUnit;
        EXPECT_EQ(BuildFortUnit(u, fort, fort, &at, 0, UnitTypeAt(row), 0, nullptr), 1);
        return u;
    };
    FortUnit* quaker = build(test::kTestUnitSmall, {16, 16});
    build(15, {18, 16});
    quaker->energyCapacity = quaker->energyLevel = 10.0f;
    quaker->actionSlot = 0;
    quaker->actionState = quaker->slotStates[0];
    SetSlotFloat(quaker, 0, 30.0f);
    const uint32_t full = HexHitPoints(fort->Cell({14, 16}));
    // Outside the unit walk: no hex damage.
    ApplyUnitEffect(quaker, 9);
    EXPECT_EQ(HexHitPoints(fort->Cell({14, 16})), full);
    BeginFortUnitWalk(fort);
    ApplyUnitEffect(quaker, 9);
    EndFortUnitWalk(fort);
    EXPECT_EQ(HexHitPoints(fort->Cell({14, 16})), full - 30u);
    EXPECT_EQ(HexHitPoints(fort->Cell({17, 16})), full - 30u);
    // The unit's own hex passes the damage to the unit; the class-107
    // unit's hex and unit are spared.
    EXPECT_FLOAT_EQ(quaker->hitPoints, test::kTestUnitHitPoints - 30.0f);
    EXPECT_FLOAT_EQ(fort->UnitAt({18, 16})->hitPoints, test::kTestUnitHitPoints);
    EXPECT_EQ(HexHitPoints(fort->Cell({18, 16})), full);
    // Not fully charged: no damage.
    quaker->energyLevel = 5.0f;
    BeginFortUnitWalk(fort);
    ApplyUnitEffect(quaker, 9);
    EndFortUnitWalk(fort);
    EXPECT_EQ(HexHitPoints(fort->Cell({14, 16})), full - 30u);
}

}  // namespace
}  // namespace velmora
