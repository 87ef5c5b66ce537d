/*
 * Checks how the command unit on a fortress's core sets its command range and build radius, and
 * what happens to the hull when that unit is exchanged for the next class up or down. The tests
 * bring a small ASCII hull into play through the game fixture, put a unit on the core with
 * PlaceCommandUnit where they need one, and then read the fortress's unit, radius and hexes. An
 * exchange builds a new unit and discards the old one, so a pointer taken before a successful
 * upgrade or downgrade must not be used after it. A downgrade also cuts the hexes outside the new
 * radius, and the order of those cuts is read from recorded network sends.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fort/command_unit.h"
#include "fort/fort.h"
#include "fort/hex_range.h"
#include "frontend/front_end_state.h"
#include "game/unit_data.h"
#include "placement_test_util.h"
#include "support/fort/ascii_fort.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "support/fort/recording_fakes.h"
#include "unit/fort_unit.h"

namespace velmora {
namespace {

using test::AsciiRows;
using test::FortGameFixture;
using test::kBuildingFortFlags;
using test::RecordingReplicator;

// Builds the unit on the core hex with the fortress as its owner. A refused build frees the unit
// here and returns null; after a successful one the fortress holds it, so callers must not delete
// it themselves.
FortUnit* PlaceCommandUnit(Fort* fort, int row, int facing = 0) {
    FortUnit* unit = new FortUnit;
    const HexPos core = kCoreHex;
    if (!BuildFortUnit(unit, fort, fort, &core, facing, UnitTypeAt(row), 1, nullptr)) {
        delete unit;
        return nullptr;
    }
    return unit;
}

TEST(CommandRange, ByTheCommandUnitsClass) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o o ."}, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    EXPECT_FLOAT_EQ(fort->GetCommandRange(), 75000.0f) << "no command unit";
    EXPECT_FLOAT_EQ(FortBuildRadius(fort), 30.12f);
    // Indexed by row - 8, which works because a command unit's table row equals its class, 8 to
    // 12. Class 12 gives 75000, the same range as a fortress without a command unit.
    const float ranges[5] = {4000, 11000, 30000, 45000, 75000};
    for (int row = test::kTestUnitCommand8; row <= test::kTestUnitCommand12; ++row) {
        FortUnit* unit = PlaceCommandUnit(fort, row);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(fort->commandUnit, unit);
        EXPECT_FLOAT_EQ(fort->GetCommandRange(), ranges[row - 8]) << row;
        EXPECT_FLOAT_EQ(FortBuildRadius(fort), test::TestCommandRadius(row)) << "the unit's radius";
        unit->lossFlag = 0;
        // The discard empties the core again, so the next row of the loop can be placed on the
        // same fortress.
        DiscardFortUnit(unit);
        EXPECT_EQ(fort->commandUnit, nullptr);
        EXPECT_FLOAT_EQ(FortBuildRadius(fort), 30.12f) << "back to the fortress's own radius";
    }
    FortUnit other;
    other.type = UnitTypeAt(test::kTestUnitShield);
    // This unit is only hooked in by pointer, never built. It is destroyed before the fixture, so
    // the pointer has to be cleared before the test ends.
    fort->commandUnit = &other;
    EXPECT_FLOAT_EQ(fort->GetCommandRange(), 0.0f) << "any other class";
    fort->commandUnit = nullptr;
}

TEST(UpgradeCommandUnit, ReplacesTheUnitWithTheNextClassAtTheCoreFacingZero) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o o ."}, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    ASSERT_NE(PlaceCommandUnit(fort, 9, 4), nullptr);
    // Read before the exchange, because the check below compares against this count and not
    // against zero.
    const int32_t losses = ScoreScreen::PlayerStat(Score, 0, 4);
    ASSERT_TRUE(UpgradeCommandUnit(fort));
    ASSERT_NE(fort->commandUnit, nullptr);
    EXPECT_EQ(fort->commandUnit->type, UnitTypeAt(10));
    EXPECT_EQ(fort->commandUnit->at, kCoreHex);
    EXPECT_EQ(fort->commandUnit->facingIndex, 0u);
    EXPECT_EQ(fort->UnitAt(kCoreHex), fort->commandUnit);
    EXPECT_EQ(fort->units->count, 1) << "the old unit is gone";
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, 0, 4), losses) << "a replacement is no loss";
    EXPECT_FLOAT_EQ(FortBuildRadius(fort), test::TestCommandRadius(10));
}

TEST(UpgradeCommandUnit, IsRefusedAtClass12WithoutAUnitOrWhilePendingRemoval) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o o ."}, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    // With no command unit on the core there is nothing to exchange in either direction.
    EXPECT_FALSE(UpgradeCommandUnit(fort));
    EXPECT_FALSE(DowngradeCommandUnit(fort));
    FortUnit* unit = PlaceCommandUnit(fort, 12);
    ASSERT_NE(unit, nullptr);
    EXPECT_FALSE(UpgradeCommandUnit(fort));
    EXPECT_EQ(fort->commandUnit, unit);
    // Class 12 has a smaller class below it, so this downgrade is refused because of the flag and
    // not because of the class.
    fort->pendingRemoval = 1;
    EXPECT_FALSE(DowngradeCommandUnit(fort));
    EXPECT_EQ(fort->commandUnit, unit);
    fort->pendingRemoval = 0;
}

TEST(DowngradeCommandUnit, IsRefusedForTheSmallestType) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o o ."}, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    FortUnit* unit = PlaceCommandUnit(fort, 8);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(CanShrinkCommand(fort), kShrinkImpossible);
    EXPECT_FALSE(DowngradeCommandUnit(fort));
    EXPECT_EQ(fort->commandUnit, unit);
}

// Row 16 from x = 10 to 23 and (22, 15), (23, 15); radius 20 (class 10)
// shrinks to 15 (class 9).
const AsciiRows kLongHull = {
    " . . . . . . . . . . . . o o",
    "o o o o o o o o o o o o o o",
};

// The short hull lies well inside radius 15, so nothing is cut. The long one has five hexes
// outside it.
TEST(CanShrinkCommand, TellsWhatASmallerRadiusWouldCut) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o o ."}, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    ASSERT_NE(PlaceCommandUnit(fort, 10), nullptr);
    EXPECT_EQ(CanShrinkCommand(fort), kShrinkClear);
    Fort* longFort = game.BringIntoPlay(kLongHull, 10, 15, kBuildingFortFlags);
    ASSERT_NE(longFort, nullptr);
    ASSERT_NE(PlaceCommandUnit(longFort, 10), nullptr);
    EXPECT_EQ(CanShrinkCommand(longFort), kShrinkCutsHexes);
    FortUnit* outer = new FortUnit;
    // This hex is 15.06 from the centre, just beyond 15. Hexes would still be cut as well, so the
    // answer about units takes precedence over the one about hexes.
    const HexPos at{22, 16};
    ASSERT_TRUE(BuildFortUnit(outer, longFort, longFort, &at, 0, UnitTypeAt(test::kTestUnitSmall), 1, nullptr));
    EXPECT_EQ(CanShrinkCommand(longFort), kShrinkCutsUnits);
}

TEST(DowngradeCommandUnit, TrimsEveryHexBeyondTheNewRadiusFarthestFirst) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay(kLongHull, 10, 15, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    ASSERT_NE(PlaceCommandUnit(fort, 10, 2), nullptr);
    game.OpenNetworkGame();
    // Records the sends from here on, so the batch entries made by the downgrade show which hexes
    // went and in what order.
    RecordingReplicator sends(fort);
    ASSERT_TRUE(DowngradeCommandUnit(fort));

    ASSERT_NE(fort->commandUnit, nullptr);
    EXPECT_EQ(fort->commandUnit->type, UnitTypeAt(9));
    EXPECT_EQ(fort->commandUnit->at, kCoreHex);
    EXPECT_EQ(fort->commandUnit->facingIndex, 0u);
    const float radius = FortBuildRadius(fort);
    EXPECT_FLOAT_EQ(radius, 15.0f);
    for (uint32_t x = 0; x < 32; ++x)
        for (uint32_t y = 0; y < 32; ++y)
            if (fort->IsHexPresent({x, y})) {
                EXPECT_LE(HexCellDistance({x, y}), radius) << x << "," << y;
            }

    // (23, 15) 18.95, (23, 16) 17.57, (22, 15) 16.46, then (10, 16) and
    // (22, 16) both 15.06: the first in y, then x order.
    std::vector<HexPos> removed;
    // Other kinds of send are skipped; a batch entry carries the position of one removed hex.
    for (const auto& s : sends.sends)
        if (s.kind == RecordingReplicator::kAddToBatch) removed.push_back(s.pos);
    const std::vector<HexPos> expected = {{23, 15}, {23, 16}, {22, 15}, {10, 16}, {22, 16}};
    ASSERT_EQ(removed.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(removed[i].x, expected[i].x) << i;
        EXPECT_EQ(removed[i].y, expected[i].y) << i;
    }
    // The next hexes inward at both ends stay: five steps of 2.51 along the row make 12.55, within
    // 15.
    EXPECT_TRUE(fort->IsHexPresent({11, 16}));
    EXPECT_TRUE(fort->IsHexPresent({21, 16}));
}

TEST(TrimHexesBeyondRange, LeavesAHullWithinTheRadiusAlone) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay(kLongHull, 10, 15, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    const float mass = fort->mass;
    TrimHexesBeyondRange(fort);  // radius 30.12 reaches every cell here
    EXPECT_FLOAT_EQ(fort->mass, mass);
    // Without a command unit the fortress's own radius applies. At zero even (17, 16), one step
    // from the core, is out of range, yet the core itself is kept.
    fort->defaultBuildRadius = 0.0f;
    TrimHexesBeyondRange(fort);
    EXPECT_TRUE(fort->IsHexPresent(kCoreHex)) << "the core stays";
    EXPECT_FALSE(fort->IsHexPresent({17, 16}));
}

}  // namespace
}  // namespace velmora
