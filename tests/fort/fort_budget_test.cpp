/*
 * Checks how a fortress is valued in points and held to the budget of its style. Resources, tech,
 * command unit, units and fortified hexes add up to one value; a rising value lifts the style, and
 * the style in turn sets the budget that loading hands out as resources or that respending cuts
 * the fortress down to. Most tests draw a fortress as text, set its resources, tech and style by
 * hand, call one function and compare the fields with sums worked out in points. Some also change
 * the shared unit types or tuning, and do so before the call that reads them.
 */
#include <gtest/gtest.h>

#include "fort/command_unit.h"
#include "fort/fort.h"
#include "fort/fort_budget.h"
#include "fort/fort_resources.h"
#include "game/unit_data.h"
#include "placement_test_util.h"
#include "support/fort/ascii_fort.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/fort_unit.h"

namespace velmora {
namespace {

using test::AsciiRows;
using test::FortGameFixture;
using test::FortToAscii;
using test::JoinRows;
using test::kBuildingFortFlags;
using test::SetResources;

// Builds a unit of the given type row on one hex. If building fails, the unit is still the
// helper's to delete and the caller gets null; a unit that was built is dropped through
// DiscardFortUnit, not deleted.
FortUnit* Place(Fort* fort, HexPos at, int row) {
    FortUnit* unit = new FortUnit;
    if (!BuildFortUnit(unit, fort, fort, &at, 0, UnitTypeAt(row), 1, nullptr)) {
        delete unit;
        return nullptr;
    }
    return unit;
}

TEST(ComputeFortValue, SumsResourcesTechCommandUnitUnitsAndFortifiedHexes) {
    FortGameFixture game;
    // Two fortified hexes (2/2/2 each: 28 points), one normal hex, a small
    // unit (1/1/1: 14 points) and a command unit of class 9.
    Fort* fort = game.BringIntoPlay({". . o # # u ."}, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    // The arguments are crystal, ore and rock, worth 4, 1 and 9 points each. Fractions are cut off
    // before weighting: 1.9 crystal counts as 1 x 4, 2.5 ore as 2 and 3.7 rock as 3 x 9.
    SetResources(fort, 1.9f, 2.5f, 3.7f);  // 4 + 2 + 27
    // Tech is cut down to a whole level as well, so 3.9 is worth the same as 3.
    fort->techLevel = 3.9f;                  // 15000
    ASSERT_NE(Place(fort, kCoreHex, 9), nullptr);  // 30000
    EXPECT_EQ(ComputeFortValue(fort), 4u + 2 + 27 + 15000 + 30000 + 14 + 2 * 28);
    // Entry 0 is the small unit from the drawing, so exactly its 14 points go and the command unit
    // still counts.
    static_cast<FortUnit*>(fort->units->data[0])->removed = 1;
    EXPECT_EQ(ComputeFortValue(fort), 4u + 2 + 27 + 15000 + 30000 + 2 * 28) << "a removed unit counts nothing";
}

TEST(ComputeFortValue, ADebtCountsAsNoValueRatherThanWrappingRound) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o ."}, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    // The sum is -400005 points. Taken as an unsigned number it would be far above 800000, the
    // value beyond which a fortress becomes style 5.
    SetResources(fort, -100000, -5, 0);
    EXPECT_EQ(ComputeFortValue(fort), 0u);
    fort->style = 0;
    UpdateStyleFromValue(fort);
    EXPECT_EQ(fort->style, 0) << "a debt must not make the fortress style 5";
}

TEST(ValueTables, TechAndCommandUnitValues) {
    // Levels below 2 are worth nothing, and neither are levels outside the table such as 9 and -1.
    // A level of 8.9 still counts as 8.
    const float levels[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 8.9f, 9, -1};
    const uint32_t values[] = {0, 0, 6000, 15000, 25000, 45000, 80000, 130000, 200000, 200000, 0, 0};
    for (size_t i = 0; i < sizeof levels / sizeof levels[0]; ++i) EXPECT_EQ(TechValue(levels[i]), values[i]) << levels[i];
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o ."}, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    EXPECT_EQ(CommandUnitValue(fort), 0u);
    const uint32_t command[] = {0, 30000, 65000, 110000, 185000};
    // Rows 8 to 12 are the command units in rising order, and the lowest is worth 0, the same as
    // having none.
    for (int row = 8; row <= 12; ++row) {
        FortUnit* unit = Place(fort, kCoreHex, row);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(CommandUnitValue(fort), command[row - 8]);
        unit->lossFlag = 0;
        // The next row's unit goes on the same core hex, so this one has to leave first.
        DiscardFortUnit(unit);
    }
}

struct StyleCase {
    float ore;
    uint8_t styleBefore;
    uint8_t styleAfter;
};

TEST(UpdateStyleFromValue, RaisesToTheClassOfTheValueNeverLowers) {
    // Up to 360000 the style is the first one whose budget covers the value: 250000 is still style
    // 1, 300000 is style 2. Style 4 then holds up to 800000, beyond its own budget of 420000, and
    // only more than that gives style 5. The last two rows start above the class of their value
    // and keep their style.
    const StyleCase cases[] = {
        {200000, 0, 0}, {200001, 0, 1}, {250000, 0, 1}, {300000, 0, 2}, {360000, 0, 3},
        {360001, 0, 4}, {420001, 0, 4}, {500000, 0, 4}, {800000, 0, 4}, {800001, 0, 5},
        {0, 3, 3},      {500000, 5, 5},
    };
    for (const StyleCase& c : cases) {
        FortGameFixture game;
        Fort* fort = game.BringIntoPlay({". . o ."}, 14, 16, kBuildingFortFlags);
        ASSERT_NE(fort, nullptr);
        // Ore counts one point each and the plain hex nothing, so the ore amount is the whole
        // value.
        SetResources(fort, 0, c.ore, 0);
        fort->style = c.styleBefore;
        UpdateStyleFromValue(fort);
        EXPECT_EQ(fort->style, c.styleAfter) << c.ore << " from " << int(c.styleBefore);
    }
}

TEST(UpdateStyleFromValue, LeavesTheStyleAloneInANetworkGame) {
    FortGameFixture game;
    game.OpenNetworkGame();
    Fort* fort = game.BringIntoPlay({". . o ."}, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    // Outside a network game 900000 points would raise the style to 5.
    SetResources(fort, 0, 900000, 0);
    fort->style = 1;
    UpdateStyleFromValue(fort);
    EXPECT_EQ(fort->style, 1);
}

TEST(NormaliseResourceShares, GivesWeightedSharesOrThirds) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o ."}, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    SetResources(fort, 0, 0, 0);
    // The shares overwrite the resource amounts. With nothing to weigh there is no total to divide
    // by, so each resource gets a third.
    NormaliseResourceShares(fort);
    EXPECT_FLOAT_EQ(fort->crystal, 1.0f / 3);
    EXPECT_FLOAT_EQ(fort->ore, 1.0f / 3);
    EXPECT_FLOAT_EQ(fort->rock, 1.0f / 3);
    SetResources(fort, 1, 5, 1);  // 4 + 5 + 9 = 18
    NormaliseResourceShares(fort);
    EXPECT_FLOAT_EQ(fort->crystal, 4.0f / 18);
    EXPECT_FLOAT_EQ(fort->ore, 5.0f / 18);
    EXPECT_FLOAT_EQ(fort->rock, 9.0f / 18);
}

TEST(DistributeBudgetAfterLoad, HandsTheRestOfTheBudgetOutByTheShares) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o # ."}, 14, 16, kBuildingFortFlags);  // 28 points
    ASSERT_NE(fort, nullptr);
    fort->style = 0;  // 200000
    SetResources(fort, 0.25f, 0.5f, 0.25f);  // already shares
    DistributeBudgetAfterLoad(fort);
    // Shares are shares of points, so each part is divided by the worth of its resource to get an
    // amount. Of the 199972 points left, rock gets 49993, which is 5554.8 units.
    const float rest = 200000.0f - 28.0f;
    EXPECT_FLOAT_EQ(fort->ore, rest * 0.5f);
    EXPECT_FLOAT_EQ(fort->rock, rest * 0.25f / 9);
    EXPECT_FLOAT_EQ(fort->crystal, rest * 0.25f / 4);
    const uint32_t value = ComputeFortValue(fort);
    EXPECT_LE(value, 200000u);
    // Truncating loses less than 1 point of ore, 4 of crystal and 9 of rock, so less than 14
    // together. Here the value comes to 99986 + 49992 + 49986 + 28 = 199992.
    EXPECT_GE(value, 200000u - 14) << "the whole budget, less what truncating each resource loses";

    SetResources(fort, 2, 0, 0);  // not shares: all of it crystal
    fort->style = 1;
    DistributeBudgetAfterLoad(fort);
    EXPECT_FLOAT_EQ(fort->crystal, (250000.0f - 28.0f) / 4);
    EXPECT_FLOAT_EQ(fort->ore, 0.0f);

    fort->style = 0;
    fort->techLevel = 8;  // 200000 + 28: over the budget
    // Tech and the fortified hex alone exceed the 200000 of style 0, so the remainder is taken as
    // zero and no resource goes negative.
    DistributeBudgetAfterLoad(fort);
    EXPECT_FLOAT_EQ(fort->crystal + fort->ore + fort->rock, 0.0f);
}

TEST(RespendFortBudget, DowngradesTheCommandUnitThenLowersTheTech) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o u u ."}, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    ASSERT_NE(Place(fort, kCoreHex, 12), nullptr);
    fort->techLevel = 8;
    fort->style = 0;
    SetResources(fort, 1000, 1000, 1000);
    // 185000 + 200000 + 28: down to class 8 (200028), then tech 7 (130028).
    RespendFortBudget(fort);
    ASSERT_NE(fort->commandUnit, nullptr);
    // Class 8 is worth nothing, so the command unit is brought down to the lowest class and not
    // taken away.
    EXPECT_EQ(fort->commandUnit->type->unitClass, 8);
    EXPECT_FLOAT_EQ(fort->techLevel, 7.0f);
    for (int i = 0; i < fort->units->count; ++i) EXPECT_EQ(static_cast<FortUnit*>(fort->units->data[i])->removed, 0u);
    EXPECT_EQ(fort->style, 0);
    EXPECT_FLOAT_EQ(fort->crystal, 1000.0f) << "the resources are put back";
    EXPECT_EQ(ComputeFortValue(fort), 14000u + 130000 + 28) << "the kept resources, tech 7 and two units";
}

TEST(RespendFortBudget, RemovesUnitsTooHighForTheTechThenInArrayOrder) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o u u u ."}, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    // Two cheap units and a dear one that needs tech 7.
    UnitTypeAt(test::kTestUnitWeapon)->cost[1] = 150000;
    // Entry 1 of the cost is the ore part. The crystal and rock parts stay at 1 each, 13 points,
    // which is why a small unit comes to 60013.
    UnitTypeAt(test::kTestUnitSmall)->cost[1] = 60000;
    FortUnit* units[3];
    for (int i = 0; i < 3; ++i) units[i] = static_cast<FortUnit*>(fort->units->data[i]);
    units[0]->lossFlag = 0;
    // Frees hex (17, 16), the first one drawn with a unit, for the weapon placed next.
    DiscardFortUnit(units[0]);
    units[0] = Place(fort, {17, 16}, test::kTestUnitWeapon);  // tech 7, 150000 + 13
    ASSERT_NE(units[0], nullptr);
    fort->techLevel = 7;  // 130000
    fort->style = 1;      // 250000
    // 130000 + 150013 + 2 x 60013 = 400039. Tech 6 (80000) keeps the
    // weapon (7 is not above 6 + 1): 350039. Tech 5 (45000) removes it
    // (7 > 5 + 1): 165026, within 250000.
    RespendFortBudget(fort);
    EXPECT_FLOAT_EQ(fort->techLevel, 5.0f);
    EXPECT_EQ(units[0]->removed, 1u);
    EXPECT_EQ(units[0]->removalRequested, 0u);
    // Once the weapon is gone the value is within the budget, so no unit has to go merely by its
    // place in the array.
    EXPECT_EQ(units[1]->removed, 0u);
    EXPECT_EQ(units[2]->removed, 0u);
    EXPECT_EQ(fort->style, 1);
}

TEST(RespendFortBudget, EndsWithStyle0WhenNothingLeftBringsItWithinBudget) {
    FortGameFixture game;
    // Fortified hexes are dear here: 7 of them at 40000 points.
    TheFortTuning().At(20) = 10000.0f;
    Fort* fort = game.BringIntoPlay({"# # # o # # # #"}, 9, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    ASSERT_NE(Place(fort, {13, 16}, test::kTestUnitSmall), nullptr);
    fort->techLevel = 3;
    fort->style = 1;
    // The hexes alone come to 280000 points, above the budgets of both style 1 and style 0.
    // Lowering the tech and removing the unit cannot make up for that, so the call has to stop
    // when it has nothing left to cut.
    RespendFortBudget(fort);  // must end, however far over
    EXPECT_EQ(fort->style, 0);
    EXPECT_FLOAT_EQ(fort->techLevel, 1.0f) << "never below 1";
    EXPECT_EQ(static_cast<FortUnit*>(fort->units->data[0])->removed, 1u);
}

TEST(DestroyOuterHexes, RemovesOnlyRemovableUnoccupiedNormalUnsplitHexes) {
    FortGameFixture game;
    // (13..15, 16) go one after the other; (17, 16) holds the core to the
    // fortified (18, 16) and would split the hull; (16, 15) carries a unit.
    Fort* fort = game.BringIntoPlay({
                                        " . . . u . . . .",
                                        "o o o o o # . .",
                                        " . . . . . . . .",
                                    },
                                    13, 15, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    // Starting from zero makes the crystal at the end equal to the refunds, one for each hex
    // removed.
    SetResources(fort, 0, 0, 0);
    // Hex (15, 16) links (13, 16) and (14, 16) to the core, so it can go only after both of them.
    // Taking it earlier would split the hull.
    DestroyOuterHexes(fort);
    EXPECT_EQ(JoinRows(FortToAscii(*fort, 13, 15, 8, 3)), JoinRows({
                                                               " . . . u . . . .",
                                                               ". . . o o # . .",
                                                               " . . . . . . . .",
                                                           }));
    EXPECT_FLOAT_EQ(fort->crystal, 3.0f) << "three normal hexes refunded";
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// A style byte read from a design file may be anything: past the last
// class it takes the last class's budget instead of reading past the table.
TEST(FortStyleBudget, AStyleBeyondTheTableTakesTheLastBudget) {
    test::FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o ."}, 14, 16, test::kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    const uint32_t expected[] = {200000, 250000, 300000, 360000, 420000, 800000, 800000, 800000};
    // Style 5 is the last with a budget of its own; 6 is the first past the table and 255 the
    // largest a byte can hold.
    const uint8_t styles[] = {0, 1, 2, 3, 4, 5, 6, 255};
    for (size_t i = 0; i < 8; ++i) {
        fort->style = styles[i];
        EXPECT_EQ(FortStyleBudget(fort), expected[i]) << int(styles[i]);
    }
}

}  // namespace
}  // namespace velmora
