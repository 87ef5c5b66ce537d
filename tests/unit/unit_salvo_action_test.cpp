// The unit salvo: a counted run of shots at random ground points, one every
// period, each paid with the action cost.
#include <gtest/gtest.h>

#include "fort/fort.h"
#include "game/unit_type.h"
#include "moving_object_fixture.h"
#include "platform/base/game_random.h"
#include "unit/fort_unit.h"
#include "unit/unit_actions.h"
#include "unit/unit_signals.h"
#include "unit/unit_update.h"

namespace velmora {
namespace {

// Drives the salvo action tick by tick without the full unit update and checks its shots, its
// energy and how it ends. The fixture builds a unit that can pay for ten shots, Start arms the
// action, and Tick calls whatever routine the slot holds. Start has to come first, since it fills
// the slot that Tick reads.
constexpr int kShotRow = 3;

class UnitSalvo : public test::MovingObjectGame {
protected:
    FortList active_, free_;
    Fort fort_{&active_, &free_};
    UnitType type_{};
    FortUnit unit_;

    void SetUp() override {
        MovingObjectGame::SetUp();
        // A fixed seed makes the random ground points the same on every run.
        GameSrand(11);
        type_.maxHitPoints = 10.0f;
        type_.scaleRangeFactor = 1.0f;
        type_.familyAAction = 11;
        type_.weaponProjType = kShotRow;
        unit_.type = &type_;
        unit_.fort = unit_.owner = &fort_;
        unit_.hitPoints = 10.0f;
        unit_.energyCapacity = 100.0f;
        unit_.energyLevel = 100.0f;
        unit_.rampedValues[kRampEnergyPerShot] = 10.0f;
    }
    void Start(float count, float period) {
        const float params[4] = {count, period, 10.0f, 20.0f};
        StartFamilyAAction(11, &unit_, 0, params, 0);
    }
    // Points the unit at slot 7 and its state words before the call, because the routine works on
    // the current slot. A finished action leaves a null routine, so further ticks do nothing.
    void Tick() {
        unit_.actionSlot = 7;
        unit_.actionState = unit_.slotStates[7];
        if (unit_.actionUpdate[7]) unit_.actionUpdate[7](&unit_);
    }
};

TEST_F(UnitSalvo, FiresItsCountAtThePeriodThenEnds) {
    Start(3.0f, 2.0f);
    // With a period of 2 the shots leave on ticks 0, 2 and 4, the first without a wait. Three
    // shots at 10 each take the energy from 100 to 70.
    const int expectedShots[] = {1, 1, 2, 2, 3, 3};
    for (int tick = 0; tick < 6; ++tick) {
        Tick();
        EXPECT_EQ(CountActive(kProjectilePool), expectedShots[tick]) << tick;
    }
    EXPECT_EQ(unit_.actionUpdate[7], nullptr);  // the count is spent
    EXPECT_EQ(unit_.actionFlags & kActionIdle, kActionIdle);
    EXPECT_FLOAT_EQ(unit_.energyLevel, 70.0f);
    EXPECT_EQ(unit_.launchState, kLaunchAtRandomPoints);
    EXPECT_EQ(unit_.targetSearchMode, 0u) << "the salvo set an auto-target setting nobody gave";
}

TEST_F(UnitSalvo, EndsWithoutFiringWhenShortOfEnergyOrOnACopy) {
    const struct {
        const char* name;
        float energy;
        uint32_t local;
    } cases[] = {{"short of the action cost", 9.0f, 1}, {"simulated elsewhere", 100.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unit_.energyLevel = c.energy;
        unit_.local = c.local;
        Start(3.0f, 0.0f);
        Tick();
        EXPECT_EQ(unit_.actionUpdate[7], nullptr);
        EXPECT_EQ(CountActive(kProjectilePool), 0);
        EXPECT_FLOAT_EQ(unit_.energyLevel, c.energy);
    }
}

TEST_F(UnitSalvo, PeriodZeroFiresEveryTick) {
    // A period of 0 means no gap between shots, so four ticks give four shots.
    Start(4.0f, 0.0f);
    for (int tick = 0; tick < 4; ++tick) Tick();
    EXPECT_EQ(CountActive(kProjectilePool), 4);
}

}  // namespace
}  // namespace velmora
