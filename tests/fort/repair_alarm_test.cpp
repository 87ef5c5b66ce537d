// The repair command: which units it puts into the repair queue or takes
// out, its finished count and its alarm; and a fortress whose marked,
// damaged units are repaired by whole unit passes on a manual clock.
#include "fort/repair_alarm.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fort/fort.h"
#include "fort/fort_tick.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "platform/base/clock.h"
#include "platform/base/game_random.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "support/fort/recording_fakes.h"
#include "unit/fort_unit.h"
#include "unit/unit_update.h"

namespace velmora {
namespace {

using test::FortGameFixture;
using test::RecordingSoundSink;

class RepairAlarmTest : public ::testing::Test {
protected:
    void SetUp() override {
        fort_ = game_.BringIntoPlay({"o o o o o", " o o o o o", "o o o o o"}, 14, 15,
                                    kFortPresent | kFortDrawn | kFortUnitsRun);
        ASSERT_NE(fort_, nullptr);
        fort_->pendingRemoval = 0;
        other_ = game_.BringIntoPlay({"o"}, 16, 16, kFortPresent, 1);
        ASSERT_NE(other_, nullptr);
        for (int i = 0; i < 4; ++i) {
            units_[i] = Build(HexPos{uint32_t(14 + i), 16}, i == 3 ? other_ : fort_);
            ASSERT_NE(units_[i], nullptr);
            units_[i]->stateFlags &= ~kUnitStateNeedsRepair;  // the random start of a foreign unit
        }
    }
    FortUnit* Build(HexPos at, Fort* owner) {
        auto* unit = new FortUnit;
        if (BuildFortUnit(unit, fort_, owner, &at, 0, UnitTypeAt(test::kTestUnitSmall), 0, nullptr)) return unit;
        delete unit;
        return nullptr;
    }
    // Per unit: damaged (own units), marked, waiting.
    void Set(int i, bool damaged, bool marked, bool waiting) {
        FortUnit& u = *units_[i];
        u.hitPoints = damaged ? test::kTestUnitHitPoints * 0.5f : test::kTestUnitHitPoints;
        u.selection = marked ? kUnitSelected : 0;
        if (waiting) u.stateFlags |= kUnitStateNeedsRepair;
        else u.stateFlags &= ~kUnitStateNeedsRepair;
    }
    bool Waiting(int i) const { return (units_[i]->stateFlags & kUnitStateNeedsRepair) != 0; }
    int Alarms() const {
        return int(std::count_if(sounds_.played.begin(), sounds_.played.end(), [](const auto& p) {
            return p.call == RecordingSoundSink::kClassDefault && p.id == kRepairAlarmSound;
        }));
    }

    FortGameFixture game_;
    RecordingSoundSink sounds_;
    Fort* fort_ = nullptr;
    Fort* other_ = nullptr;
    // 0..2 own units, 3 a unit another fortress owns (it always needs repair).
    FortUnit* units_[4] = {};
};

TEST_F(RepairAlarmTest, TheCommandQueuesOrReleasesUnitsByMarksAndDamage) {
    struct Unit {
        bool damaged, marked, waiting;
    };
    struct Case {
        const char* name;
        Unit before[4];
        int32_t previousCount;
        bool after[4];
        int32_t count;
        int alarms;
    };
    const Case cases[] = {
        // No marks: the damaged own units and the foreign unit start waiting.
        {"unmarked start", {{true, false, false}, {false, false, false}, {true, false, true}, {false, false, false}},
         5, {true, false, true, true}, 0, 0},
        // No marks, everything that needs repair waits: all stop, with the alarm.
        {"unmarked stop", {{true, false, true}, {false, false, true}, {false, false, false}, {false, false, true}},
         5, {false, false, false, false}, 0, 1},
        // Marks: only the marked units that need repair start; a marked healthy
        // own unit does not.
        {"marked start", {{true, true, false}, {false, true, false}, {true, false, false}, {false, true, false}},
         3, {true, false, false, true}, 0, 0},
        // Marks, all marked in need already wait: they stop; two unmarked
        // units still wait, a change from 0: the alarm.
        {"marked stop", {{true, true, true}, {false, false, true}, {true, false, true}, {false, false, false}},
         0, {false, true, true, false}, 2, 1},
        // The same count as before: no alarm.
        {"marked stop same count", {{true, true, true}, {false, false, true}, {false, false, false},
                                    {false, false, false}},
         1, {false, true, false, false}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 4; ++i) Set(i, c.before[i].damaged, c.before[i].marked, c.before[i].waiting);
        fort_->repairFinishedCount = c.previousCount;
        const int before = Alarms();
        UpdateRepairAlarm(fort_);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Waiting(i), c.after[i]) << "unit " << i;
        EXPECT_EQ(fort_->repairFinishedCount, c.count);
        EXPECT_EQ(Alarms() - before, c.alarms);
    }
    UpdateRepairAlarm(nullptr);  // no fortress: nothing happens
}

// Two damaged units are marked and queued with the command; whole unit
// passes repair them from the free repair pool on a manual clock (the
// queue empties itself); the command then releases the unmarked unit left
// waiting and sounds the alarm, and the same run twice ends in the same
// state.
TEST_F(RepairAlarmTest, MarkedDamagedUnitsAreRepairedAndTheAlarmSoundsAtTheEnd) {
    struct Outcome {
        float hitPoints[3];
        uint32_t flags[4];
        int32_t count;
        int alarms;
        int ticks;
    };
    auto run = [&]() {
        SetUp();
        ManualClock clock(0);
        SetClock(&clock);
        GameSrand(7);
        fort_->damageFlags |= kFortFlagFreeRepair;
        fort_->crystal = fort_->ore = fort_->rock = 1000.0f;  // the repair is paid for
        // A third of the free pool each for three waiting units: 10/3 hit
        // points a tick.
        UnitTypeAt(test::kTestUnitSmall)->repairRate = 0.001f;
        Set(0, true, true, false);
        Set(1, true, true, false);
        Set(2, false, false, false);
        Set(3, false, false, true);  // a foreign unit already queued
        const int alarmsBefore = Alarms();
        UpdateRepairAlarm(fort_);
        EXPECT_TRUE(Waiting(0) && Waiting(1));
        Outcome out{};
        uint32_t now = test::kTestGameStartMs;
        // The own units heal until they are whole and leave the queue.
        for (out.ticks = 0; out.ticks < 100 && (Waiting(0) || Waiting(1)); ++out.ticks) {
            clock.Advance(32);
            now += 32;
            FortGameFixture::SetTime(now);
            // The repair takes the foreign unit apart: it is kept standing.
            units_[3]->hitPoints = 1.0e6f;
            UpdateFortUnits(fort_);
        }
        EXPECT_FLOAT_EQ(units_[0]->hitPoints, test::kTestUnitHitPoints);
        EXPECT_FLOAT_EQ(units_[1]->hitPoints, test::kTestUnitHitPoints);
        EXPECT_EQ(Alarms(), alarmsBefore);
        // The command again: the marked units are whole and idle, the foreign
        // unit still waits: it is counted and the alarm sounds.
        UpdateRepairAlarm(fort_);
        for (int i = 0; i < 3; ++i) out.hitPoints[i] = units_[i]->hitPoints;
        for (int i = 0; i < 4; ++i) out.flags[i] = units_[i]->stateFlags;
        out.count = fort_->repairFinishedCount;
        out.alarms = Alarms() - alarmsBefore;
        SetClock(nullptr);
        return out;
    };
    const Outcome first = run();
    // 25 hit points at 10/3 a tick.
    EXPECT_EQ(first.ticks, 8);
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(first.alarms, 1);
    const Outcome second = run();
    EXPECT_EQ(second.ticks, first.ticks);
    EXPECT_EQ(second.count, first.count);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(second.hitPoints[i], first.hitPoints[i]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(second.flags[i], first.flags[i]);
}

}  // namespace
}  // namespace velmora
