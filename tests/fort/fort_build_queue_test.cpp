// Balance, mass and rating; the build queue's choice and its rebuilding of
// lost hexes.
#include "fort/fort_build_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fort/builder_command.h"
#include "fort/fort.h"
#include "fort/fort_balance.h"
#include "fort/fort_resources.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/fort_unit.h"

namespace velmora {
namespace {

using test::FortGameFixture;

// Checks scores, ratings and rebuild timing against numbers worked out by hand. The tests have the
// fixture bring a small fortress into play, overwrite the fields that matter, run an update
// function and read the results back from the same fortress. Inputs must therefore be set before
// the update call, since scores and ratings are compared as that call left them. Some tests edit a
// unit type row in place and put it back at their end. The rebuild tests also drive the game clock
// by hand, because a lost hex is taken up again only after a delay.
FortUnit* UnitOf(const Fort* fort, int i) { return static_cast<FortUnit*>(fort->units->data[i]); }

// Only type and position are filled in. The order's flags are left for ChooseNextBuildOrder to
// work out, which is why the tests read them only after that call.
FortBuildOrder OrderAt(int x, int y, int row = test::kTestUnitSmall) {
    FortBuildOrder o;
    o.type = UnitTypeAt(row);
    o.x = x;
    o.y = y;
    return o;
}

TEST(BuildQueue, ACategoryWithTwoOrdersAndTwoUnitsAddsTwoAndAHalf) {
    FortGameFixture game;
    // Two one-hex units of category 1 stand at (16, 16) and (18, 16).
    Fort* fort = game.BringIntoPlay({"u o u o o"}, 16, 16, kFortPresent | kFortDrawn | kFortRunsBuildQueue);
    ASSERT_NE(fort, nullptr);
    ASSERT_EQ(fort->units->count, 2);
    fort->crystal = fort->ore = fort->rock = 0.0f;  // nothing affordable
    // Both orders stand on the occupied cells: 0x2 only.
    fort->buildOrders[0] = OrderAt(16, 16);
    fort->buildOrders[1] = OrderAt(18, 16);
    fort->buildOrderCount = 2;
    ChooseNextBuildOrder(fort);
    EXPECT_EQ(fort->buildOrders[0].flags, uint32_t(kOrderCellOccupied));
    // 5 is for the occupied cell. The category adds 5 x orders / (orders + units): two orders and
    // two units give 5 x 2 / 4 = 2.5.
    EXPECT_FLOAT_EQ(BuildOrderScore(fort, 0), 5.0f + 2.5f);
    EXPECT_FLOAT_EQ(BuildOrderScore(fort, 1), 5.0f + 2.5f);
    EXPECT_EQ(fort->chosenBuildOrder, 0);  // equal scores keep the first
    // An order on a free hex fits (20) and wins once affordable (10 more).
    fort->buildOrders[2] = OrderAt(17, 16);
    fort->buildOrderCount = 3;
    fort->crystal = fort->ore = fort->rock = 5.0f;
    ChooseNextBuildOrder(fort);
    EXPECT_EQ(fort->buildOrders[2].flags, uint32_t(kOrderCellFits));
    // Category 1: 3 orders of 5: ratio 0.6 x 5 = 3.
    EXPECT_FLOAT_EQ(BuildOrderScore(fort, 2), 20.0f + 10.0f + 3.0f);
    // The third order scores 33 although it comes last in the queue, so the score outweighs the
    // position; position settles only ties, as in the first check.
    EXPECT_EQ(fort->chosenBuildOrder, 2);
    // Disabled: nothing chosen.
    fort->buildQueueEnabled = 0;
    ChooseNextBuildOrder(fort);
    EXPECT_EQ(fort->chosenBuildOrder, -1);
}

TEST(BuildQueue, CategorySevenIsWeighedZeroWithItsOwnCount) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({"o o o"}, 16, 16);
    ASSERT_NE(fort, nullptr);
    UnitType* type = UnitTypeAt(test::kTestUnitSmall);
    // The row is edited through a pointer into the type table, so the old category is kept for the
    // end. Only EXPECT checks follow: an ASSERT that failed here would return before the restore.
    const uint8_t saved = type->category;
    type->category = 7;
    fort->crystal = fort->ore = fort->rock = 0.0f;
    fort->buildOrders[0] = OrderAt(30, 30);  // off the fortress: no fit
    fort->buildOrderCount = 1;
    ChooseNextBuildOrder(fort);
    // Without a fit or affordable cost only the category could add anything. By the ratio used for
    // category 1, one order and no units would give 5 x 1 / 1 = 5; category 7 gives 0.
    EXPECT_FLOAT_EQ(BuildOrderScore(fort, 0), 0.0f);
    // A score of 0 is still good enough to be chosen when no other order competes.
    EXPECT_EQ(fort->chosenBuildOrder, 0);
    type->category = saved;
}

TEST(BuildQueue, ASixtyFourUnitFortressAffordsOnlyThroughTheReserve) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({"o o o"}, 16, 16);
    ASSERT_NE(fort, nullptr);
    // Owns the filler units, as the fortress list is given bare pointers. Each one is a new
    // address, so AddUnique accepts it and the count can reach the capacity.
    std::vector<std::unique_ptr<FortUnit>> dummies;
    while (fort->units->count < kFortUnitCapacity) {
        dummies.push_back(std::make_unique<FortUnit>());
        fort->units->AddUnique(dummies.back().get());
    }
    const UnitType* type = UnitTypeAt(test::kTestUnitSmall);
    // The small unit costs 1 of each resource, so 10 is ample and a refusal can come only from the
    // full unit list.
    fort->crystal = fort->ore = fort->rock = 10.0f;
    EXPECT_FALSE(CanAffordUnit(fort, type));
    fort->kindFlags |= kFortKindInterchangeable;
    EXPECT_TRUE(CanAffordUnit(fort, type));
    // The dummies are declared after the fixture and so destroyed before it. Emptying the list
    // first keeps it from holding dangling pointers while the fixture is torn down.
    fort->units->count = 0;
}

TEST(Balance, RolesCostsAndRating) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({"u o u"}, 16, 16);
    ASSERT_NE(fort, nullptr);
    ASSERT_EQ(fort->units->count, 2);
    FortUnit* a = UnitOf(fort, 0);
    FortUnit* b = UnitOf(fort, 1);
    UnitType* type = UnitTypeAt(test::kTestUnitSmall);
    // Several fields change below, so the whole row is copied and later written back in one
    // assignment.
    const UnitType saved = *type;
    type->category = (1 << 3) | 1;  // role 1
    type->reachFactorOuter = 2.0f;
    // Differs from the outer factor so that the reach check can tell them apart: 7 x 3 = 21,
    // whereas the outer factor would give 14.
    type->reachFactor = 3.0f;
    type->generation[0] = 4.0f;
    a->rampedValues[kRampStrength] = 5.0f;
    b->rampedValues[kRampStrength] = 7.0f;
    UpdateFortBalance(fort);
    const FortBalance& bal = fort->balance;
    EXPECT_EQ(bal.ownUnitCount, 2);
    EXPECT_FLOAT_EQ(bal.roleSums[1], 12.0f);
    // The mean is taken over the two units of the role: (5 + 7) / 2 = 6.
    EXPECT_FLOAT_EQ(bal.meanRole1, 6.0f);
    EXPECT_FLOAT_EQ(bal.bestUnitValue, 7.0f);
    EXPECT_FLOAT_EQ(fort->tick.bestWeaponReach, 21.0f);
    EXPECT_FLOAT_EQ(bal.generationSum, 8.0f);
    EXPECT_FLOAT_EQ(bal.unitCost[0], 2.0f);
    EXPECT_FLOAT_EQ(bal.hitPointSum, 2.0f * test::kTestUnitHitPoints);
    // Zero divisors multiply by 999.99994 instead.
    EXPECT_FLOAT_EQ(bal.role3Ratio, 0.0f);
    EXPECT_FLOAT_EQ(BalanceDivide(2.0f, 0.0f), 2.0f * 999.99994f);
    // No command unit: class factor 0.1.
    const float points = 2.0f * (2.0f + fort->hexCost[0]) + (2.0f + fort->hexCost[1]) + 5.0f * (2.0f + fort->hexCost[2]);
    // The points weigh the three resources 2, 1 and 5, each being the cost of the two units (1 +
    // 1) plus the hex cost.
    EXPECT_FLOAT_EQ(fort->rating, 0.1f * points * fort->techLevel * 0.25f);
    *type = saved;
}

TEST(Balance, TheRatingFollowsTheCommandClass) {
    struct Case {
        int row;
        float factor;
    } cases[] = {{test::kTestUnitCommand8, 0.0f}, {10, 0.5f}, {test::kTestUnitCommand12, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // A new fixture for each case, so that no command unit from the previous row is still in
        // place.
        FortGameFixture game;
        Fort* fort = game.BringIntoPlay({"o o o"}, 15, 16);
        ASSERT_NE(fort, nullptr);
        auto* unit = new FortUnit;
        const HexPos at{16, 16};
        ASSERT_EQ(BuildFortUnit(unit, fort, fort, &at, 0, UnitTypeAt(c.row), 0, nullptr), 1);
        ASSERT_EQ(fort->commandUnit, unit);
        fort->techLevel = 2.0f;
        // The rating is refreshed through the mass update here, not through UpdateFortBalance as
        // in the test above. The tech level has to be set first, because it is a factor of the
        // result.
        UpdateFortMass(fort);
        const float points = 2.0f * (1.0f + fort->hexCost[0]) + (1.0f + fort->hexCost[1]) +
                             5.0f * (1.0f + fort->hexCost[2]);
        EXPECT_FLOAT_EQ(fort->rating, c.factor * points * 2.0f * 0.25f);
        // EXPECT_FLOAT_EQ allows a few units in the last place, so the zero factor is also checked
        // for an exact 0.
        if (c.factor == 0.0f) {
            EXPECT_EQ(fort->rating, 0.0f);
        }
    }
}

TEST(Balance, MassValues) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({"o o o"}, 16, 16);
    ASSERT_NE(fort, nullptr);
    struct Case {
        float mass, inverse, factor;
    } cases[] = {{0.0f, 999.99994f, 0.0f}, {10.0f, 0.1f, 0.0f}, {70.0f, 1.0f / 70.0f, 0.5f}, {500.0f, 0.002f, 1.0f}};
    for (const Case& c : cases) {
        fort->mass = c.mass;
        UpdateFortMass(fort);
        EXPECT_FLOAT_EQ(fort->inverseMass, c.inverse) << c.mass;
        EXPECT_FLOAT_EQ(fort->massFactor, c.factor) << c.mass;
    }
}

class RebuildTest : public ::testing::Test {
protected:
    // Returns null on failure instead of asserting, since ASSERT macros work only in functions
    // returning void; each test asserts on the result.
    Fort* Start(uint32_t flags) {
        fort_ = game_.BringIntoPlay({"o o o o o"}, 14, 16, kFortPresent | kFortDrawn | kFortMayBuildHexes | flags);
        if (!fort_) return nullptr;
        // Plenty of every resource, so that a missing rebuild command points to timing or flags
        // and not to cost.
        fort_->crystal = fort_->ore = fort_->rock = 100.0f;
        // The clock is set before the hex is lost, so the tests can count the twelve seconds from
        // this moment.
        FortGameFixture::SetTime(test::kTestGameStartMs);
        fort_->CraterFortHex(kLost, 1, 1, 1, 0, 3, 0);
        return fort_;
    }
    // Runs the queue once per 32 ms tick until the builder is given a
    // command or `ticks` pass; the time of the command, or 0.
    uint32_t RunUntilCommand(uint32_t from, int ticks) {
        // The last tick runs at from + (ticks - 1) x 32. A command already pending would end the
        // loop at the first tick, so the builder must be idle on entry.
        for (int i = 0; i < ticks; ++i) {
            const uint32_t now = from + uint32_t(i) * 32;
            FortGameFixture::SetTime(now);
            ProcessBuildQueue(fort_);
            if (fort_->builderCommand != 0) return now;
        }
        return 0;
    }
    static constexpr HexPos kLost{14, 16};  // the end of the row: nothing falls off
    FortGameFixture game_;
    Fort* fort_ = nullptr;
};

TEST_F(RebuildTest, ALostHexIsRebuiltAfterTwelveSecondsAndNotBefore) {
    ASSERT_NE(Start(kFortRunsBuildQueue), nullptr);
    ASSERT_EQ(fort_->lostHexes, 1);
    // 12000 / 32 = 375 ticks, the last at 374 x 32 = 11968 ms, just short of the delay.
    EXPECT_EQ(RunUntilCommand(test::kTestGameStartMs, 12000 / 32), 0u);
    // Past 12 s the row cursor walks to row 16 and finds it.
    const uint32_t when = RunUntilCommand(test::kTestGameStartMs + 12001, 40);
    ASSERT_NE(when, 0u);
    EXPECT_EQ(fort_->builderCommand, uint32_t(kBuilderBuildNormal));
    EXPECT_EQ(fort_->builderTarget.x, kLost.x);
    EXPECT_EQ(fort_->builderCooldown, 8);  // 2 x the normal build delay 4
    // The loss is struck off once the command is given, before the hex stands again.
    EXPECT_EQ(fort_->lostHexes, 0);
    EXPECT_EQ(fort_->rebuildRowCursor, 16);
    // The builder builds it.
    for (int i = 0; i < 20 && !fort_->IsHexPresent(kLost); ++i) ExecuteBuilderCommand(fort_);
    EXPECT_TRUE(fort_->IsHexPresent(kLost));
}

TEST_F(RebuildTest, WithoutTheQueueFlagLostHexesAreForgotten) {
    ASSERT_NE(Start(0), nullptr);
    ASSERT_EQ(fort_->lostHexes, 1);
    fort_->buildOrders[0] = OrderAt(16, 16);
    fort_->buildOrderCount = 1;
    ProcessBuildQueue(fort_);
    EXPECT_EQ(fort_->lostHexes, 0);
    EXPECT_EQ(fort_->buildOrderCount, 0);
    // Starts 20 s after the loss, well past the delay, so silence means the loss was dropped and
    // is not merely still waiting.
    EXPECT_EQ(RunUntilCommand(test::kTestGameStartMs + 20000, 40), 0u);
}

TEST_F(RebuildTest, ClearingTheQueueForgetsOrdersCountersAndMarks) {
    ASSERT_NE(Start(kFortRunsBuildQueue), nullptr);
    fort_->buildOrders[0] = OrderAt(16, 16);
    fort_->buildOrderCount = 1;
    fort_->chosenBuildOrder = 0;
    // A value other than 0, so that the reset checked below is visible.
    fort_->rebuildRowCursor = 5;
    // The mark must be there beforehand, or the last check would pass without the clearing having
    // done anything.
    ASSERT_NE(fort_->Cell(kLost) & kHexLost, 0u);
    ClearBuildQueue(fort_);
    EXPECT_EQ(fort_->buildOrderCount, 0);
    EXPECT_EQ(fort_->chosenBuildOrder, -1);
    EXPECT_EQ(fort_->lostHexes, 0);
    EXPECT_EQ(fort_->rebuildRowCursor, 0);
    EXPECT_EQ(fort_->Cell(kLost) & kHexLost, 0u);
}

}  // namespace
}  // namespace velmora
