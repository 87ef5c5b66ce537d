// The family-A fortress devices run in slot 7 of a unit on a fortress.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_targets.h"
#include "game/unit_type.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"
#include "unit/unit_action_routines.h"
#include "unit/unit_actions.h"
#include "unit/unit_signals.h"
#include "unit/unit_update.h"

namespace velmora {
namespace {

// One unit wired to one fortress with nothing else of the game running. The unit holds pointers to
// the members type and fort, so an instance must stay where it was built. The lists come before
// fort because the fortress is constructed with their addresses.
struct DeviceUnit {
    FortList active, free;
    Fort fort{&active, &free};
    UnitType type{};
    FortUnit unit;
    // The store starts full at 100, so the energy checks below read as 100 less what the device
    // has spent: a device that costs 30 a tick leaves 70 after one update.
    explicit DeviceUnit(int action) {
        type.maxHitPoints = 10.0f;
        type.scaleRangeFactor = 0.001f;
        type.familyAAction = uint8_t(action);
        unit.type = &type;
        unit.hitPoints = 10.0f;
        unit.fort = unit.owner = &fort;
        unit.energyCapacity = 100.0f;
        unit.energyLevel = 100.0f;
    }
    // Missing parameters are filled with 0, so Arm({}) starts the device with four zeros. The last
    // argument 0 asks the device to act; the tests that pass 1 there expect nothing to be armed.
    void Arm(std::vector<float> params, int variant = 0) {
        params.resize(4);
        for (int i = 0; i < 4; ++i) type.familyAParams[i] = params[size_t(i)];
        type.familyAVariant = int8_t(variant);
        StartFamilyAAction(type.familyAAction, &unit, variant, type.familyAParams, 0);
    }
    // A device that ends clears its slot 7 update pointer, so the tests take a non-null pointer as
    // "still running".
    bool Armed() const { return unit.actionUpdate[7] != nullptr; }
};

TEST(Brake, TheFortressIsExactlyAtRestAfterThirtyTicks) {
    for (float speed : {0.5f, 3.0f, -17.25f, 1234.5f}) {
        SCOPED_TRACE(speed);
        DeviceUnit d(9);
        d.fort.velocityX = speed;
        d.fort.velocityZ = -0.5f * speed;
        d.fort.turnRate = 0.3f;
        d.Arm({});
        // Checked before any update: the start itself stops the turning, while the speed is taken
        // down tick by tick.
        EXPECT_EQ(d.fort.turnRate, 0.0f);
        int ticks = 0;
        // The limit of 100 keeps a brake that never reaches zero from hanging the test; the real
        // bound is the check after the loop.
        while (d.fort.velocityX != 0.0f && ticks < 100) {
            d.unit.Update();
            ++ticks;
            // Until it reaches zero the speed may not exceed its starting size in either
            // direction, so an overshoot past rest would fail here.
            if (d.fort.velocityX != 0.0f) {
                EXPECT_LE(std::fabs(d.fort.velocityX), std::fabs(speed));
            }
        }
        EXPECT_LE(ticks, 31);
        // The loop watches only the x speed, so this shows that z, which started at half the size
        // and the opposite sign, has come to rest by the same tick.
        EXPECT_EQ(d.fort.velocityZ, 0.0f);
        EXPECT_FLOAT_EQ(d.unit.partValues[0], 1.0f);
        // Then the part fades over 60 ticks and the action ends.
        for (int i = 0; i < 62 && d.Armed(); ++i) d.unit.Update();
        EXPECT_FALSE(d.Armed());
        EXPECT_EQ(d.unit.actionFlags & kActionIdle, kActionIdle);
        EXPECT_EQ(d.unit.partValues[0], 0.0f);
        EXPECT_EQ(d.unit.partValues[3], 0.0f);
    }
}

TEST(Toggles, ASecondStartSwitchesTheDeviceOff) {
    for (int action : {10, 12}) {
        SCOPED_TRACE(action);
        DeviceUnit d(action);
        d.Arm({1.0f, 2.0f, 3.0f, 0.0f});
        ASSERT_TRUE(d.Armed());
        // One update between the two starts shows that the device outlives a tick, so it is the
        // second start that switches it off.
        d.unit.Update();
        EXPECT_TRUE(d.Armed());
        d.Arm({1.0f, 2.0f, 3.0f, 0.0f});
        EXPECT_FALSE(d.Armed());
    }
}

// The first parameter is the price of a tick and the next two are part numbers. From 100 the store
// goes to 70, 40 and 10, and the fourth tick finds less than 30 and switches off.
TEST(FortEffect, SetsItsKindFlagWhileChargedAndPays) {
    DeviceUnit d(10);
    d.Arm({30.0f, 2.0f, 3.0f, 50.0f}, 1);
    d.unit.Update();
    EXPECT_EQ(d.fort.kindFlags & 0x1u, 0x1u);
    EXPECT_FLOAT_EQ(d.unit.energyLevel, 70.0f);
    // Parts 2 and 3 are the ones named by the parameters, and both are driven to the same value.
    EXPECT_FLOAT_EQ(d.unit.partValues[3], d.unit.partValues[2]);
    d.unit.Update();
    d.unit.Update();
    EXPECT_FLOAT_EQ(d.unit.energyLevel, 10.0f);
    EXPECT_TRUE(d.Armed());
    d.unit.Update();  // 10 left: not charged, off
    EXPECT_FALSE(d.Armed());
    EXPECT_EQ(d.unit.partValues[2], 0.0f);
}

TEST(ResourceDrain, ModeZeroTakesOreEveryFiftyTicks) {
    DeviceUnit d(12);
    d.fort.ore = 10.0f;
    d.Arm({}, 0);
    // The start sets the flag, before any update; the second start below clears it again.
    EXPECT_EQ(d.unit.effectFlags & 0x2u, 0x2u);
    // 101 updates are the fewest that include a third take: 1 ore at ticks 1, 51 and 101 turns 10
    // into 7, where 100 updates would leave 8.
    for (int i = 0; i < 101; ++i) d.unit.Update();
    EXPECT_FLOAT_EQ(d.fort.ore, 7.0f);  // ticks 1, 51 and 101
    d.Arm({}, 0);
    EXPECT_EQ(d.unit.effectFlags & 0x2u, 0u);
}

TEST(StopField, HaltsItsOwnFortressAndNeighboursInRange) {
    DeviceUnit d(5);
    Fort* const listed = TheFortList.first;
    // The field finds fortresses through the global list, so the list is cut down to this one
    // fortress. The old head must be put back before d goes out of scope, or the list would point
    // at a dead object. Only EXPECT checks stand in between, so a failure cannot skip the restore.
    TheFortList.first = &d.fort;
    d.fort.next = nullptr;
    d.fort.velocityX = 4.0f;
    d.fort.boundingRadius = 5.0f;
    d.Arm({10.0f, 1.0f});
    d.unit.Update();
    EXPECT_EQ(d.fort.velocityX, 0.0f);
    EXPECT_EQ(d.fort.tick.flightHold, 8);
    EXPECT_FLOAT_EQ(d.unit.energyLevel, 90.0f);
    TheFortList.first = listed;
    // Out of energy: parts down, the action ends and is idle.
    d.unit.energyLevel = 5.0f;
    d.unit.Update();
    EXPECT_FALSE(d.Armed());
    EXPECT_EQ(d.unit.actionFlags & kActionIdle, kActionIdle);
}

TEST(RepairPulse, RepairsEveryUnitWithoutPaymentWhileCharged) {
    DeviceUnit d(1);
    d.fort.units->AddUnique(&d.unit);
    d.type.repairRate = 1.0f;
    d.unit.hitPoints = 4.0f;
    d.fort.crystal = d.fort.ore = d.fort.rock = 50.0f;
    d.fort.repairWeights[0] = 1.0f;
    // Rate, 20 energy a pulse, repair 20 / 1 unit x 0.1 = 2 a tick.
    d.Arm({0.1f, 20.0f, 0.1f});
    d.unit.Update();
    EXPECT_FLOAT_EQ(d.unit.hitPoints, 6.0f);
    EXPECT_FLOAT_EQ(d.unit.energyLevel, 80.0f);
    // The stocks stay at 50: the repair is paid from the unit's energy and not from the fortress's
    // resources.
    EXPECT_FLOAT_EQ(d.fort.crystal, 50.0f);
    // 10 is less than the 20 a pulse costs, so the device ends instead of giving a smaller pulse.
    d.unit.energyLevel = 10.0f;
    d.unit.Update();
    EXPECT_FALSE(d.Armed());
    // Members are destroyed in reverse order, so the unit goes before the fortress. Emptying the
    // array leaves no entry that names the dead unit.
    d.fort.units->count = 0;
}

TEST(TurnEngine, TurnsTheFortressTowardItsHeadingWhilePaid) {
    DeviceUnit d(7);
    d.fort.heading = 0.5f;
    d.Arm({30.0f, 1.0f, 0.0f, 0.2f});
    EXPECT_FLOAT_EQ(d.unit.partValues[16], 1.0f);
    d.unit.Update();
    EXPECT_FLOAT_EQ(d.fort.turnRate, -0.1f);  // gain 0.2 x (0 + 0.5)
    EXPECT_FLOAT_EQ(d.unit.energyLevel, 70.0f);
    d.unit.energyLevel = 20.0f;
    d.unit.Update();
    EXPECT_FALSE(d.Armed());
    // The 20 left could not pay for a tick of 30, yet the store is emptied as the engine stops,
    // while part 16 keeps its value.
    EXPECT_EQ(d.unit.energyLevel, 0.0f);
    EXPECT_FLOAT_EQ(d.unit.partValues[16], 1.0f);
}

// At 40 a tick the store goes 100, 60, 20. The third tick cannot pay, empties the store and begins
// the fade; two steps of 0.5 bring it to 0, so the device ends on the fourth.
TEST(ShieldEffect, SetsTheShieldKindFlagsAndFades) {
    DeviceUnit d(18);
    d.Arm({40.0f, 5.0f, 100.0f, 500.0f}, 1);
    d.unit.Update();
    EXPECT_EQ(d.fort.kindFlags & 0x4u, 0x4u);
    EXPECT_EQ(d.unit.partValues[5], 1.0f);
    d.unit.Update();
    d.unit.Update();  // 20 left: fading at 0.5 a tick
    EXPECT_TRUE(d.Armed());
    EXPECT_EQ(d.unit.energyLevel, 0.0f);
    d.unit.Update();
    EXPECT_FALSE(d.Armed());
}

TEST(FamilyA, ADeclarationArmsNoDevice) {
    for (int action : {1, 5, 7, 8, 9, 10, 12, 18}) {
        DeviceUnit d(action);
        // Called directly because Arm passes 0 as the last argument, and this case needs the 1.
        StartFamilyAAction(action, &d.unit, 0, d.type.familyAParams, 1);
        EXPECT_FALSE(d.Armed()) << action;
    }
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST(RepairPulse, AFortressWithoutUnitsSharesAmongOne) {
    DeviceUnit d(1);
    ASSERT_EQ(d.fort.units->count, 0);
    d.Arm({0.1f, 20.0f, 0.5f});
    // The share is worked out at the start and kept in slot value 4. With no units the divisor is
    // taken as 1, which avoids a division by zero.
    EXPECT_FLOAT_EQ(SlotFloat(&d.unit, 4), 10.0f);  // 20 / 1 x 0.5
}

TEST(FortEffect, PartNumbersOutsideThePartsAreIgnored) {
    DeviceUnit d(10);
    float before[kUnitPartValueCount];
    // 0.25 is neither 0 nor 1, so a part that is switched fully on or off would show up against
    // the saved copy.
    for (int i = 0; i < kUnitPartValueCount; ++i) before[i] = d.unit.partValues[i] = 0.25f;
    // The part numbers here are 40 and -3. The device must still run and pay its 1 energy a tick;
    // only the writes to the parts are dropped.
    d.Arm({1.0f, 40.0f, -3.0f, 0.0f});
    for (int i = 0; i < 3; ++i) d.unit.Update();
    for (int i = 0; i < kUnitPartValueCount; ++i) EXPECT_EQ(d.unit.partValues[i], before[i]) << i;
    EXPECT_TRUE(d.Armed());
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST(FamilyA, TheTetherSalvoAndGrappleArmOnlyWhenAskedToAct) {
    for (int action : {3, 11, 14}) {
        DeviceUnit d(action);
        StartFamilyAAction(action, &d.unit, 0, d.type.familyAParams, 1);
        EXPECT_FALSE(d.Armed()) << action;
        // The same unit is used for both starts, so this also shows that the declaration left
        // nothing behind that blocks the real one.
        d.Arm({1.0f, 1.0f, 1.0f, 1.0f});
        EXPECT_TRUE(d.Armed()) << action;
        EXPECT_EQ(d.unit.actionFlags & kActionIdle, 0u) << action;
    }
}

// A tether from a fortress at the origin to one 100 ahead (+z).
struct Tether : DeviceUnit {
    Fort target{&active, &free};
    Tether() : DeviceUnit(3) {
        target.z = 100.0f;
        fort.heading = 0.5f;
        // The target has to be set before Arm, because the start measures the distance and bearing
        // to it and keeps them in slot values 0 and 1.
        unit.primaryTarget = TargetRef{kTargetFortPoint, &target, 0.0f, 0.0f, 0.0f};
        // 20 a tick; turn gain 0.25 x 0.4, push gain 0.75 x 0.4.
        Arm({20.0f, 0.25f, 0.5f, 0.4f});
    }
};

TEST(Tether, TurnsItsFortressAndPushesTheTargetByTheBearingError) {
    Tether t;
    EXPECT_FLOAT_EQ(SlotFloat(&t.unit, 0), 100.0f);
    EXPECT_NEAR(SlotFloat(&t.unit, 1), -0.5f, 1e-3f);  // bearing 0 less the heading
    EXPECT_FLOAT_EQ(t.unit.partValues[2], 1.0f);
    // The fortress has turned 0.2 past the bearing it held at the start.
    t.fort.heading = 0.7f;
    t.unit.Update();
    // The error is read back from the stored bearing instead of being taken as 0.2. The push
    // multiplies it by 0.3 x 100 = 30, so a deviation of 0.001 in the bearing would already exceed
    // the tolerance of the velocity check.
    const float e = SlotFloat(&t.unit, 1) + 0.7f;
    EXPECT_NEAR(e, 0.2f, 1e-3f);
    EXPECT_NEAR(t.fort.turnRate, -0.1f * e, 1e-5f);
    // With an error of 0.2 the turn rate is about -0.02 and the push about 0.3 x 0.2 x 100 = 6,
    // all of it along x because the target lies straight ahead on z.
    EXPECT_NEAR(t.target.velocityX, 0.3f * e * 100.0f, 1e-3f);  // cos(bearing 0) = 1
    EXPECT_NEAR(t.target.velocityZ, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(t.unit.energyLevel, 80.0f);
    EXPECT_GT(t.unit.partValues[4], 0.0f);
}

TEST(Tether, StopsWithoutEnergyOrWithoutItsTarget) {
    const struct {
        const char* name;
        float energy;
        bool forget;
    } cases[] = {{"energy runs out", 10.0f, false}, {"the target fortress leaves play", 100.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tether t;
        t.unit.Update();
        ASSERT_TRUE(t.Armed());
        t.unit.energyLevel = c.energy;
        // A reset fortress is dropped by every unit: the target degrades to a
        // world point and no fortress is left to pull.
        if (c.forget) t.unit.OnTargetFortLost(&t.target);
        // Taken after one good tick, so the last check shows that the tick that stops the tether
        // adds no further push.
        const float pushed = t.target.velocityX;
        t.unit.Update();
        EXPECT_FALSE(t.Armed());
        EXPECT_EQ(t.unit.actionFlags & kActionIdle, kActionIdle);
        // In both cases the store ends empty, even when 100 was left and only the target had gone.
        EXPECT_EQ(t.unit.energyLevel, 0.0f);
        EXPECT_FLOAT_EQ(t.unit.partValues[2], 1.0f);
        EXPECT_EQ(t.unit.partValues[3], 0.0f);
        EXPECT_EQ(t.unit.partValues[4], 0.0f);
        EXPECT_EQ(t.target.velocityX, pushed);
    }
}

TEST(Grapple, ZeroStrokeTicksCountAsOne) {
    DeviceUnit d(14);
    d.Arm({0.0f, -3.0f});
    // The slot values are steps per tick, 0.5 divided by the stroke ticks. Both 0 and -3 count as
    // 1 tick and give 0.5; without that rule 0 would divide by zero and -3 would run the stroke
    // backwards.
    EXPECT_FLOAT_EQ(SlotFloat(&d.unit, 1), 0.5f);
    EXPECT_FLOAT_EQ(SlotFloat(&d.unit, 2), 0.5f);
}

TEST(Grapple, CastsUntilItHooksAndKeepsCasting) {
    DeviceUnit d(14);
    d.Arm({2.0f, 4.0f});  // cast over 2 ticks a half stroke, reel over 4
    d.unit.Update();
    EXPECT_EQ(d.unit.energyLevel, 0.0f);  // swinging out spends the store
    for (int i = 0; i < 40; ++i) d.unit.Update();
    // Nothing to hook: the line stays out and the hook is cast again.
    EXPECT_EQ(SlotInt(&d.unit, 0), 3);
    EXPECT_FLOAT_EQ(d.unit.partValues[1], 1.0f);
    EXPECT_FLOAT_EQ(d.unit.partValues[2], 1.0f);
    EXPECT_EQ(d.unit.hookedFort, nullptr);
    EXPECT_TRUE(d.Armed());
}

TEST(Grapple, HoldsTheHookedFortressStillOnceDrawnIn) {
    DeviceUnit d(14);
    Fort other{&d.active, &d.free};
    d.Arm({2.0f, 4.0f});
    // The hook has struck the other fortress with the line fully out.
    SetSlotInt(&d.unit, 0, 4);
    d.unit.partValues[2] = 1.0f;
    d.unit.hookedFort = &other;
    int ticks = 0;
    // 6 is the state of a hook drawn fully in. The limit of 20 ends the loop if that state is
    // never reached.
    while (SlotInt(&d.unit, 0) != 6 && ticks < 20) {
        // The speeds are set again before each update, so the zeros below prove that the grapple
        // stops the fortress on that very tick.
        other.velocityX = 3.0f;
        other.velocityZ = -2.0f;
        other.turnRate = 0.1f;
        d.unit.Update();
        ++ticks;
        EXPECT_EQ(other.velocityX, 0.0f);
        EXPECT_EQ(other.velocityZ, 0.0f);
        EXPECT_EQ(other.turnRate, 0.0f);
    }
    // Wound in from 1 to 0.4 at 0.125 a tick, then to 0 at 0.25.
    EXPECT_EQ(ticks, 5 + 2);
    // Five steps of 0.125 take the line from 1 to 0.375, the first value below 0.4. Two steps of
    // 0.25 then pass zero, and the value is held at exactly 0.
    EXPECT_EQ(d.unit.partValues[2], 0.0f);
    for (int i = 0; i < 5; ++i) {
        other.velocityX = 3.0f;
        d.unit.Update();
        EXPECT_EQ(other.velocityX, 0.0f);
    }
    EXPECT_EQ(d.unit.grappleDone, 1.0f);
    EXPECT_TRUE(d.Armed());  // it never lets go by itself
    // The hooked fortress leaves play: every unit forgets it, the grapple
    // drops it and no longer holds it.
    d.fort.units->AddUnique(&d.unit);
    // ForgetFort reaches the grapple through the fortress's unit array, which is why the unit is
    // listed just before this call and taken out again after it.
    ForgetFort(&d.fort, &other);
    d.fort.units->count = 0;
    EXPECT_EQ(d.unit.hookedFort, nullptr);
    other.velocityX = 3.0f;
    d.unit.Update();
    EXPECT_EQ(other.velocityX, 3.0f);
}

}  // namespace
}  // namespace velmora
