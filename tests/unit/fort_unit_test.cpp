#include "unit/fort_unit.h"

#include <gtest/gtest.h>

#include "fort/fort.h"
#include "game/unit_data.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"

namespace velmora {
namespace {

using test::FortGameFixture;

TEST(FortUnit, OccupiesItsBodyCellsAndLeavesThemWhenDestroyed) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". o o o", " o o o o", ". o o o"}, 14, 15);
    ASSERT_NE(fort, nullptr);
    auto* large = new FortUnit;
    const HexPos at{16, 16};
    ASSERT_EQ(BuildFortUnit(large, fort, fort, &at, 0, UnitTypeAt(test::kTestUnitLarge), 1, nullptr), 1);
    EXPECT_EQ(large->bodyCellCount, 7);
    EXPECT_FLOAT_EQ(large->hitPoints, test::kTestLargeUnitHitPoints);
    for (int k = 0; k < kHexDirectionCount; ++k) EXPECT_EQ(fort->UnitAt(StepHexDirection(at, k)), large);
    // A cell already carrying a unit stays with it.
    auto* small = new FortUnit;
    const HexPos next{17, 16};
    ASSERT_EQ(BuildFortUnit(small, fort, fort, &next, 0, UnitTypeAt(test::kTestUnitSmall), 1, nullptr), 1);
    EXPECT_EQ(small->bodyCellCount, 0);
    EXPECT_EQ(fort->UnitAt(next), large);
    large->lossFlag = 0;
    DiscardFortUnit(large);
    for (int k = 0; k < kHexDirectionCount; ++k) EXPECT_EQ(fort->UnitAt(StepHexDirection(at, k)), nullptr);
    EXPECT_EQ(fort->units->count, 1);
}

TEST(FortUnit, AFullUnitArrayTakesNoMore) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({}, 0, 0);
    ASSERT_NE(fort, nullptr);
    for (int i = 0; i < kFortUnitCapacity; ++i) {
        auto* unit = new FortUnit;
        const HexPos at{uint32_t(i % 32), uint32_t(i / 32)};
        ASSERT_EQ(BuildFortUnit(unit, fort, fort, &at, 0, UnitTypeAt(test::kTestUnitSmall), 1, nullptr), 1);
    }
    FortUnit extra;
    const HexPos at{5, 20};
    EXPECT_EQ(BuildFortUnit(&extra, fort, fort, &at, 0, UnitTypeAt(test::kTestUnitSmall), 1, nullptr), 0);
    EXPECT_EQ(fort->units->count, kFortUnitCapacity);
    EXPECT_EQ(fort->UnitAt(at), nullptr);
}

TEST(FortUnit, SideIdRuleAndRemovalRequest) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o"}, 14, 16, kFortPresent, 1);
    ASSERT_NE(fort, nullptr);
    auto* unit = new FortUnit;
    const HexPos at{16, 16};
    ASSERT_EQ(BuildFortUnit(unit, fort, fort, &at, 0, UnitTypeAt(test::kTestUnitSmall), 1, nullptr), 1);
    EXPECT_EQ(unit->ownerSlot, 1);
    unit->NoteAttacker(3);
    EXPECT_EQ(unit->lastAttacker, 3);
    FortGameFixture::SetTime(test::kTestGameStartMs + 30000);
    unit->NoteAttacker(1);
    EXPECT_EQ(unit->lastAttacker, 3);
    FortGameFixture::SetTime(test::kTestGameStartMs + 30001);
    unit->NoteAttacker(1);
    EXPECT_EQ(unit->lastAttacker, 1);
    unit->refundFlag = 1;
    unit->RequestRemoval(1, 0, 1);
    EXPECT_EQ(unit->removalRequested, 1u);
    EXPECT_EQ(unit->lossFlag, 1u);
    EXPECT_EQ(unit->craterFlag, 0u);
    EXPECT_EQ(unit->rebuildFlag, 1u);
    EXPECT_EQ(unit->refundFlag, 1u);  // left as it was
}

}  // namespace
}  // namespace velmora
