// A fortress with a generator, a weapon and a shield runs whole ticks of
// its unit pass, builder and build queue on a manual clock: the energy
// follows the hand computation, and a unit and its hex lost to an attack
// are rebuilt.
#include <gtest/gtest.h>

#include "fort/builder_command.h"
#include "fort/fort.h"
#include "fort/fort_build_queue.h"
#include "fort/fort_tick.h"
#include "game/game_clock.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/fort_unit.h"
#include "unit/unit_groups.h"
#include "unit/unit_update.h"

namespace velmora {
namespace {

using test::FortGameFixture;

constexpr int kEnergyGeneratorRow = 5;
constexpr int kEnergyWeaponRow = 6;
constexpr int kEnergyShieldRow = 7;

// A one-hex unit type of build category 1 with (healthy = damaged) energy
// values.
UnitType& OneHexType(int row, float capacity, float charge, float demand, float generation) {
    UnitType& t = *UnitTypeAt(row);
    t = *UnitTypeAt(test::kTestUnitSmall);
    t.unitClass = 0;
    t.buildTime = 0.0f;
    t.energyCapacity[0] = t.energyCapacity[1] = capacity;
    t.chargeRate[0] = t.chargeRate[1] = charge;
    t.demandRate[0] = t.demandRate[1] = demand;
    t.generation[0] = t.generation[1] = generation;
    return t;
}

class UnitEnergyEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        OneHexType(kEnergyGeneratorRow, 0.0f, 0.0f, 0.0f, 6.0f);
        OneHexType(kEnergyWeaponRow, 100.0f, 4.0f, 10.0f, 0.0f);
        OneHexType(kEnergyShieldRow, 50.0f, 2.0f, 0.0f, 0.0f).unitClass = kShieldModelIndex;
        fort_ = game_.BringIntoPlay({"o o o o o", " o o o o o", "o o o o o"}, 14, 15,
                                    kFortPresent | kFortDrawn | kFortMayBuildHexes | kFortRunsBuildQueue |
                                        kFortUnitsRun);
        ASSERT_NE(fort_, nullptr);
        fort_->crystal = fort_->ore = fort_->rock = 100.0f;
        // In a row from the west edge: the weapon's hex has three
        // neighbours, so an attack takes it (not just craters it).
        weapon_ = Build(kEnergyWeaponRow, {14, 16});
        generator_ = Build(kEnergyGeneratorRow, {15, 16});
        shield_ = Build(kEnergyShieldRow, {16, 16});
        ASSERT_TRUE(generator_ && weapon_ && shield_);
    }
    FortUnit* Build(int row, HexPos at) {
        auto* unit = new FortUnit;
        if (BuildFortUnit(unit, fort_, fort_, &at, 0, UnitTypeAt(row), 0, nullptr)) return unit;
        delete unit;
        return nullptr;
    }
    // One tick of the fortress's own work, as the fortress tick orders it.
    void Tick() {
        now_ += 32;
        FortGameFixture::SetTime(now_);
        UpdateFortUnits(fort_);
        ExecuteBuilderCommand(fort_);
        ProcessBuildQueue(fort_);
    }
    FortUnit* UnitOn(HexPos at) { return fort_->UnitAt(at); }

    FortGameFixture game_;
    Fort* fort_ = nullptr;
    FortUnit* generator_ = nullptr;
    FortUnit* weapon_ = nullptr;
    FortUnit* shield_ = nullptr;
    uint32_t now_ = test::kTestGameStartMs;
};

TEST_F(UnitEnergyEndToEnd, EnergyFollowsTheHandComputationAndLossesAreRebuilt) {
    ASSERT_EQ(fort_->effectiveFlags & kFortUnitsRun, uint32_t(kFortUnitsRun));
    ASSERT_NE(fort_->unitGroups, nullptr);
    ASSERT_EQ(fort_->unitGroups->count, 1u);  // three touching units
    // Generation 6 covers the charge wants 4 + 2 exactly; nothing is left
    // for the weapon's demand.
    for (int i = 0; i < 10; ++i) Tick();
    EXPECT_FLOAT_EQ(weapon_->energyLevel, 40.0f);
    EXPECT_FLOAT_EQ(shield_->energyLevel, 20.0f);
    EXPECT_FLOAT_EQ(fort_->unitEnergy, 40.0f - 4.0f + 20.0f - 2.0f);  // summed before the update
    // A hit on the shield: 10 % taken, 90 % banked; the next tick the 18
    // banked feed the weapon's demand (10) on top of both charges.
    EXPECT_FLOAT_EQ(shield_->TakeDamage(20.0f, 3), test::kTestUnitHitPoints - 2.0f);
    Tick();
    EXPECT_FLOAT_EQ(weapon_->energyLevel, 54.0f);
    EXPECT_FLOAT_EQ(shield_->energyLevel, 22.0f);
    Tick();
    EXPECT_FLOAT_EQ(weapon_->energyLevel, 58.0f);

    // An attack craters the weapon's hex: the unit goes with it, leaving a
    // rebuild order and a lost hex.
    const HexPos lost{14, 16};
    const uint32_t lossTime = now_;
    fort_->CraterFortHex(lost, 1, 1, 1, 0, 3, 0);
    Tick();
    EXPECT_EQ(UnitOn(lost), nullptr);
    EXPECT_FALSE(fort_->IsHexPresent(lost));
    ASSERT_EQ(fort_->buildOrderCount, 1);
    EXPECT_EQ(fort_->chosenBuildOrder, 0);
    // Nothing is rebuilt within 12 s.
    while (now_ + 32 <= lossTime + kBuildAttemptIntervalMs) Tick();
    EXPECT_EQ(UnitOn(lost), nullptr);
    EXPECT_FALSE(fort_->IsHexPresent(lost));
    // Soon after, the hex and the unit are back.
    for (int i = 0; i < 200 && !UnitOn(lost); ++i) Tick();
    EXPECT_TRUE(fort_->IsHexPresent(lost));
    FortUnit* rebuilt = UnitOn(lost);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->type, UnitTypeAt(kEnergyWeaponRow));
    EXPECT_EQ(fort_->buildOrderCount, 0);
    EXPECT_EQ(fort_->lostHexes, 0);
    // It joins the group and charges again: the shield is full by now, so
    // the 2 it no longer takes feed the new weapon's demand on top of its
    // charge of 4.
    EXPECT_FLOAT_EQ(shield_->energyLevel, 50.0f);
    const float before = rebuilt->energyLevel;
    Tick();
    EXPECT_FLOAT_EQ(rebuilt->energyLevel, before + 4.0f + 2.0f);
}

}  // namespace
}  // namespace velmora
