// Unit signals, effects and the family-B animation actions.
#include <gtest/gtest.h>

#include <vector>

#include "fort/fort.h"
#include "game/unit_type.h"
#include "unit/action_variant_b.h"
#include "unit/fort_unit.h"
#include "unit/unit_action_routines.h"
#include "unit/unit_actions.h"
#include "unit/unit_signals.h"
#include "unit/unit_update.h"

namespace velmora {
namespace {

// A unit on a fort of its own, with 10 hit points and an energy capacity of 10, so an energy level
// of 5 reads as half. The lists are declared before the fort because its initializer takes their
// addresses. A scale factor of 1 lets the tests give steps directly in part values.
struct SignalUnit {
    FortList active, free;
    Fort fort{&active, &free};
    UnitType type{};
    FortUnit unit;
    explicit SignalUnit(bool onFort = true) {
        type.maxHitPoints = 10.0f;
        type.scaleRangeFactor = 1.0f;
        unit.type = &type;
        unit.hitPoints = 10.0f;
        if (onFort) unit.fort = unit.owner = &fort;
        unit.energyCapacity = 10.0f;
    }
    // Starts family-B action `action` in slot `slot` as the build would.
    void Start(int slot, int action, int variant, std::vector<float> params = {0, 0, 0, 0}) {
        // A short list is padded with zeros, so the start routine gets four words however few the
        // test names.
        params.resize(4);
        // Slot number and state pointer have to agree before the start routine runs, because the
        // slot words are reached through the unit's current state.
        unit.actionSlot = slot;
        unit.actionState = unit.slotStates[slot];
        FamilyBAction(action).start(&unit, variant, params.data(), 1);
    }
};

TEST(UnitSignal, SelectorsAndTheirGuards) {
    struct Case {
        const char* what;
        int selector;
        float full, level, capacity, expected;
    } cases[] = {
        {"4 level over capacity", 4, 0, 5, 10, 0.5f},
        {"5 full", 5, 0, 10, 10, 1},
        {"5 not full", 5, 0, 9, 10, 0},
        {"6 empty", 6, 0, 0, 10, 1},
        {"7 constant one", 7, 0, 3, 10, 1},
        {"8 constant zero", 8, 0, 3, 10, 0},
        {"15 part of the full value", 15, 8, 2, 10, 0.25f},
        {"15 above the full value", 15, 8, 9, 10, 1},
        {"15 full value 0 reads full", 15, 0, 0, 10, 1},
        {"16 at most the full value", 16, 8, 8, 10, 0},
        {"16 above it", 16, 8, 9, 10, 0.9f},
        {"16 capacity 0 reads 0", 16, -1, 3, 0, 0},
        {"unknown", 40, 0, 3, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SignalUnit s;
        // Selectors 15 and 16 measure the level against this value. With 8 and a level of 2,
        // selector 15 gives 2 / 8 = 0.25; selector 16 stays 0 up to 8, and at 9 gives level over
        // capacity, 9 / 10.
        s.type.energyPerShot[0] = c.full;
        s.unit.energyLevel = c.level;
        s.unit.energyCapacity = c.capacity;
        EXPECT_FLOAT_EQ(UnitSignal(&s.unit, c.selector), c.expected);
    }
}

TEST(UnitSignal, TheStockOverTheCommandRange) {
    SignalUnit s;
    s.fort.defaultBuildRadius = 0.0f;
    // The radius source is set before the range is read. The test then branches on the range it
    // gets, so it holds whether or not a zero radius leaves some command range.
    s.fort.buildRadiusSource = &s.fort.defaultBuildRadius;
    const float range = s.fort.GetCommandRange();
    s.fort.ore = 0.0f;
    if (range > 0.0f) {
        s.fort.ore = range * 0.5f;
        EXPECT_FLOAT_EQ(UnitSignal(&s.unit, 19), 0.5f);
        // Three times the range still reads 1, as the signal is capped.
        s.fort.ore = range * 3.0f;
        EXPECT_FLOAT_EQ(UnitSignal(&s.unit, 19), 1.0f);
    } else {
        // Without a command range: 0 for an empty stock, else 1.
        EXPECT_FLOAT_EQ(UnitSignal(&s.unit, 19), 0.0f);
        // Ore is still 0 here, so the signal turns to 1 through rock alone: both count toward the
        // stock.
        s.fort.rock = 1.0f;
        EXPECT_FLOAT_EQ(UnitSignal(&s.unit, 19), 1.0f);
    }
}

// Selector 0 is the intake over the ramped charge rate, 2 / 4 = 0.5. Either a running disable
// countdown or construction forces it to 0.
TEST(UnitSignal, EnergyFlowsAreZeroWhileDormant) {
    SignalUnit s;
    s.unit.rampedValues[kRampChargeRate] = 4.0f;
    s.unit.chargeIntake = 2.0f;
    EXPECT_FLOAT_EQ(UnitSignal(&s.unit, 0), 0.5f);
    s.unit.disableCountdowns[0] = 2;
    EXPECT_FLOAT_EQ(UnitSignal(&s.unit, 0), 0.0f);
    // Cleared first, so that the next zero can come only from construction.
    s.unit.disableCountdowns[0] = 0;
    s.unit.underConstruction = 1;
    EXPECT_FLOAT_EQ(UnitSignal(&s.unit, 0), 0.0f);
    // Selector 14 reads 1 in the very state that silences selector 0.
    EXPECT_FLOAT_EQ(UnitSignal(&s.unit, 14), 1.0f);
}

// In these cases drives 4, 5 and 8 give bases 0, 3 and 6, and selects 9, 8 and 7 add 0, 1 and 2:
// drive 5 with select 7 is 3 + 2 = 5. Drive 7 gives 9 with either select tried. Setting noSelect
// gives the code of select 8, and the unlisted drive 30 lands on the base of drive 8.
TEST(SignalStepper, LayoutCodes) {
    struct Case {
        int drive, select;
        bool noSelect;
        int32_t code;
    } cases[] = {
        {4, 9, false, 0}, {4, 8, false, 1}, {4, 7, false, 2}, {5, 9, false, 3},  {5, 8, false, 4},
        {5, 7, false, 5}, {8, 9, false, 6}, {8, 8, false, 7}, {8, 7, false, 8},  {7, 9, false, 9},
        {7, 7, false, 9}, {4, 7, true, 1},  {8, 9, true, 7},  {30, 9, false, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SignalStepperLayout(c.drive, c.select, c.noSelect), c.code)
            << c.drive << " " << c.select << " " << c.noSelect;
}

TEST(SignalStepper, AConstantDriveStepsAtFullRateFromTheFirstTick) {
    SignalUnit s;
    // The numbers below hold only for selector 7, the constant 1, which applies the whole step of
    // 0.1 on each tick.
    ASSERT_EQ(ActionVariantB[0].driveSelector, 7);
    s.Start(0, 1, 0, {0.1f});
    EXPECT_EQ(s.unit.actionUpdate[0], &UpdateSignalStepper);
    const int part = ActionVariantB[0].part;
    EXPECT_FLOAT_EQ(s.unit.partValues[part], 0.05f);  // base + half a step
    s.unit.Update();
    EXPECT_FLOAT_EQ(s.unit.partValues[part], 0.15f);
    // Nine more steps take 0.15 to 1.05, and the overshoot is kept when it wraps, leaving 0.05.
    // The check allows a tolerance because ten float additions gather rounding error.
    for (int i = 0; i < 9; ++i) s.unit.Update();
    // Wrap mode: past the upper limit it goes on from the lower one.
    EXPECT_NEAR(s.unit.partValues[part], 0.05f, 1e-5f);
}

TEST(SignalStepper, WithoutDriveThePartRestsBySelect) {
    SignalUnit s;
    // Variant 1: drive by the charge flow (0), select by "full" (5).
    s.Start(0, 1, 1, {0.1f});
    const int part = ActionVariantB[1].part;
    // Equal to the capacity of 10, so selector 5 reads 1 and picks rest B. Anything lower, like
    // the 5 below, reads 0 and picks rest A.
    s.unit.energyLevel = 10.0f;
    s.unit.Update();
    EXPECT_FLOAT_EQ(s.unit.partValues[part], 1.0f);  // rest B
    s.unit.energyLevel = 5.0f;
    s.unit.Update();
    EXPECT_FLOAT_EQ(s.unit.partValues[part], 0.0f);  // rest A
}

TEST(SignalStepper, ABounceOrAStopTurnsTheRate) {
    SignalUnit s;
    // With this factor the parameter 250 becomes a step of 0.25, and the start adds half of it,
    // 0.125, to the base.
    s.type.scaleRangeFactor = 0.001f;  // an ordinary model: 1000 is 1.0
    // Variant 15: constant drive, bounce mode 2 between 0 and 1 from 0.5.
    s.Start(0, 1, 15, {250.0f});
    const int part = ActionVariantB[15].part;
    EXPECT_FLOAT_EQ(s.unit.partValues[part], 0.625f);  // 0.5 + half a step
    std::vector<float> seen;
    for (int i = 0; i < 3; ++i) {
        s.unit.Update();
        seen.push_back(s.unit.partValues[part]);
    }
    // Past 1 it bounces back by the model scale plus the step, and the
    // rate turns.
    EXPECT_FLOAT_EQ(seen[0], 0.875f);
    // 0.875 + 0.25 = 1.125 is past the limit, so 0.001 + 0.25 is taken off, leaving 0.874. The
    // next tick already runs at the turned rate, down to 0.624.
    EXPECT_NEAR(seen[1], 1.125f - 0.251f, 1e-5f);
    EXPECT_NEAR(seen[2], 1.125f - 0.251f - 0.25f, 1e-5f);
}

// The target is 5 / 10 = 0.5 and the part moves at most 0.2 a tick: 0.2 from the start itself,
// then 0.4, then 0.5 instead of 0.6.
TEST(SignalFollower, MovesTowardTheSignalsPlace) {
    SignalUnit s;
    // Variant 0: part 1 follows the energy level (selector 4) over 0..1.
    s.unit.energyLevel = 5.0f;
    s.Start(0, 2, 0, {0.2f});  // the start runs one update
    const int part = kSignalFollowerVariantTable[0].part;
    EXPECT_FLOAT_EQ(s.unit.partValues[part], 0.2f);
    s.unit.Update();
    s.unit.Update();
    EXPECT_FLOAT_EQ(s.unit.partValues[part], 0.5f);  // stops on the target
    // The target drops to 0.2, and the part goes back by one step, 0.5 - 0.2 = 0.3, without
    // jumping there.
    s.unit.energyLevel = 2.0f;
    s.unit.Update();
    EXPECT_FLOAT_EQ(s.unit.partValues[part], 0.3f);
}

TEST(SignalTrigger, SelectorTwelveWithWordOneFiveFiresEveryFifthTick) {
    SignalUnit s;
    // Variant 0: selector 12 with effect 18 (the fort's event counter).
    ASSERT_EQ(kSignalTriggerVariantTable[0].selector, 12);
    s.Start(2, 3, 0, {0.0f, 5.0f});
    std::vector<int> fired;
    for (int tick = 1; tick <= 16; ++tick) {
        // Comparing the counter around a single update ties each event to its tick. Five ticks
        // pass before the first event, hence 6, then 11 and 16.
        const int before = s.fort.tick.eventCounter;
        s.unit.Update();
        if (s.fort.tick.eventCounter != before) fired.push_back(tick);
    }
    EXPECT_EQ(fired, (std::vector<int>{6, 11, 16}));
}

TEST(SignalTrigger, SelectorElevenCountsDownThenFillsAndEnds) {
    SignalUnit s;
    // Variant 1: selector 11 with effect 4 (fill the store, end the slot).
    s.Start(1, 3, 1, {2.0f});
    s.unit.Update();
    s.unit.Update();
    EXPECT_EQ(s.unit.energyLevel, 0.0f);
    // Word 0 started at 2, and two updates have only counted it down. The slot must still be
    // running, as the third update is the one that fills the store and clears the slot's routine.
    ASSERT_NE(s.unit.actionUpdate[1], nullptr);
    s.unit.Update();  // word 0 reached 0
    EXPECT_EQ(s.unit.energyLevel, 10.0f);
    EXPECT_EQ(s.unit.actionUpdate[1], nullptr);
}

TEST(PartLink, CopyAndMirrorSumToOne) {
    SignalUnit s;
    // Variant 1: source 1 to parts 2 (copy) and 3 (mirror).
    s.Start(0, 4, 1);
    // Both ends and a value between them: for 0.3 the copy holds 0.3 and the mirror 0.7.
    for (float v : {0.0f, 0.3f, 1.0f}) {
        s.unit.partValues[1] = v;
        s.unit.Update();
        EXPECT_FLOAT_EQ(s.unit.partValues[2], v);
        EXPECT_FLOAT_EQ(s.unit.partValues[2] + s.unit.partValues[3], 1.0f);
    }
}

TEST(PartReset, APeriodOfZeroMeansThirty) {
    SignalUnit s;
    s.Start(0, 13, 0, {5.0f, 0.75f, 0.0f});
    for (int tick = 1; tick <= 30; ++tick) {
        // Rewritten before each update, so a reset on any tick but the thirtieth would show as
        // 0.75. The words are the part, the value to set and the period.
        s.unit.partValues[5] = 0.1f;
        s.unit.Update();
        EXPECT_FLOAT_EQ(s.unit.partValues[5], tick == 30 ? 0.75f : 0.1f) << tick;
    }
}

// The sign of the rate decides which side of the limit counts as beyond: above it for zero or a
// positive rate, below it for a negative one. The step is added before the test, so 0.45 + 0.1 =
// 0.55 passes 0.5 and the part goes to the reset value 0.1.
TEST(PartRamp, RateZeroLeavesThePartUnlessBeyondTheLimit) {
    struct Case {
        float start, rate, limit, after;
    } cases[] = {
        {0.2f, 0.0f, 0.5f, 0.2f},   // rate 0 inside: unchanged
        {0.7f, 0.0f, 0.5f, 0.1f},   // rate 0 beyond: reset
        {0.45f, 0.1f, 0.5f, 0.1f},  // passes the limit: reset
        {0.3f, 0.1f, 0.5f, 0.4f},
        {0.3f, -0.1f, 0.25f, 0.1f},  // falling below
    };
    for (const Case& c : cases) {
        SignalUnit s;
        // Has to be in place before Start, whose own update already moves or resets the part.
        s.unit.partValues[6] = c.start;
        s.Start(0, 52, 0, {6.0f, 0.1f, c.rate, c.limit});  // the start runs one update
        EXPECT_FLOAT_EQ(s.unit.partValues[6], c.after) << c.start << " " << c.rate;
    }
}

TEST(AlwaysCharged, KeepsTheLatchOnTheAuthoritativeSide) {
    SignalUnit s;
    s.Start(0, 15, 0);
    s.unit.Update();
    EXPECT_EQ(s.unit.fireLatch, 1);
    SignalUnit remote;
    // A unit that is not local runs the same action, but its latch stays 0.
    remote.unit.local = 0;
    remote.Start(0, 15, 0);
    remote.unit.Update();
    EXPECT_EQ(remote.unit.fireLatch, 0);
}

TEST(ApplyUnitEffect, TimersEventsRemovalAndArming) {
    SignalUnit s;
    s.unit.actionSlot = 0;
    s.unit.actionState = s.unit.slotStates[0];
    // Written through actionState, so the slot has to be selected first. Effect 0 takes its amount
    // from this word.
    SetSlotFloat(&s.unit, 0, 0.5f);
    ApplyUnitEffect(&s.unit, 0);
    EXPECT_FLOAT_EQ(s.fort.tick.unitFactor, 1.5f);
    // Effects 11 to 14 set timers 4 to 7, each to 10.
    for (int kind = 11; kind <= 14; ++kind) {
        ApplyUnitEffect(&s.unit, kind);
        EXPECT_EQ(s.fort.timers[kind - 7], 10u);
    }
    ApplyUnitEffect(&s.unit, 18);
    EXPECT_EQ(s.fort.tick.eventCounter, 1);
    // 19 arms the family-A action when slot 7 is idle.
    s.type.familyAAction = 9;
    ApplyUnitEffect(&s.unit, 19);
    EXPECT_EQ(s.unit.actionUpdate[7], FamilyAAction(9).update);
    EXPECT_EQ(s.unit.actionSlot, 0);  // the running slot is kept
    // Effect 17 only raises the request here; the unit is still there to be read afterwards.
    ApplyUnitEffect(&s.unit, 17);
    EXPECT_EQ(s.unit.removalRequested, 1u);
    // A copy elsewhere sets no timers.
    SignalUnit remote;
    remote.unit.local = 0;
    ApplyUnitEffect(&remote.unit, 11);
    EXPECT_EQ(remote.fort.timers[4], 0u);
}

// Effect 5 flips bit 0 of the effect flags. Switching on multiplies word 1 of the current slot by
// ten, 3 to 30, and sets word 1 of slot 0 to a tenth of the type's first parameter, 2 to 0.2.
// Switching off brings the 3 back.
TEST(ApplyUnitEffect, SlowModeTogglesTheRates) {
    SignalUnit s;
    s.type.familyBParams[0][0] = 2.0f;
    s.unit.actionSlot = 1;
    s.unit.actionState = s.unit.slotStates[1];
    SetSlotFloat(&s.unit, 1, 3.0f);
    ApplyUnitEffect(&s.unit, 5);
    EXPECT_EQ(s.unit.effectFlags & 1u, 1u);
    EXPECT_FLOAT_EQ(SlotFloat(&s.unit, 1), 30.0f);
    // SlotFloat reads through the current state, so the unit is pointed at slot 0 just to look at
    // its word.
    s.unit.actionState = s.unit.slotStates[0];
    EXPECT_FLOAT_EQ(SlotFloat(&s.unit, 1), 0.2f);
    // Restored to match actionSlot, which stayed 1, before the effect is applied a second time.
    s.unit.actionState = s.unit.slotStates[1];
    ApplyUnitEffect(&s.unit, 5);
    EXPECT_EQ(s.unit.effectFlags & 1u, 0u);
    EXPECT_FLOAT_EQ(SlotFloat(&s.unit, 1), 3.0f);
}

TEST(ActionVariantBTables, RecordsObeyTheirRules) {
    // -1 is accepted as a part number meaning no index into the part values; any other number must
    // lie inside the array.
    auto partOk = [](int p) { return p == -1 || (p >= 0 && p < kUnitPartValueCount); };
    for (const SignalStepperRecord& r : ActionVariantB) {
        EXPECT_TRUE(partOk(r.part));
        EXPECT_GE(r.endMode, 0);
        EXPECT_LE(r.endMode, 4);
        EXPECT_LE(r.lower, r.upper);
        EXPECT_LE(r.upper, 1000.0f);
        // Only the upper bound is checked, so a negative selector passes.
        EXPECT_LT(r.driveSelector, kUnitSignalCount);
        EXPECT_LT(r.selectSelector, kUnitSignalCount);
    }
    for (const SignalFollowerRecord& r : kSignalFollowerVariantTable) {
        EXPECT_TRUE(partOk(r.part));
        EXPECT_LE(r.lower, r.upper);
    }
    for (const SignalTriggerRecord& r : kSignalTriggerVariantTable) {
        EXPECT_GE(r.effect, 0);
        EXPECT_LE(r.effect, 20);
        EXPECT_TRUE(r.remoteFlag == -1 || r.remoteFlag == 0);
    }
    for (const PartLinkRecord& r : kPartLinkVariantTable) {
        EXPECT_TRUE(partOk(r.source));
        EXPECT_GE(r.count, 1);
        EXPECT_LE(r.count, 4);
        // Only the first count entries are checked. A destination, unlike a source, may not be -1.
        for (int i = 0; i < r.count; ++i) {
            EXPECT_TRUE(partOk(r.destinations[i]) && r.destinations[i] >= 0);
            EXPECT_LE(r.modes[i], 1);
        }
    }
}

}  // namespace
}  // namespace velmora
